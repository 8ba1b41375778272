// What a device shows for a native alert (light theme, right-to-left): a veil over the app and a
// white box with the title, the message and a row of text buttons, the first at the far left.
// Each button is "button" followed by its index; a touch on the veil outside the box closes it.
import QtQuick

Rectangle {
    id: alert
    objectName: "native_alert"
    property string title
    property string message
    property var buttons: []
    readonly property real dp: parent ? Math.min(parent.width, parent.height) / 360 : 2

    anchors.fill: parent
    color: "#52000000"

    Rectangle {
        objectName: "alert_box"
        anchors.centerIn: parent
        width: Math.min(alert.width - 48 * alert.dp, 320 * alert.dp)
        height: column.height + 48 * alert.dp
        radius: 4 * alert.dp
        color: "white"

        Column {
            id: column
            x: 24 * alert.dp
            y: 24 * alert.dp
            width: parent.width - 48 * alert.dp
            spacing: 16 * alert.dp

            Text {
                objectName: "alert_title"
                width: parent.width
                visible: text.length > 0
                text: alert.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignRight
                color: "#212121"
                font.family: "Vazirmatn FD"
                font.bold: true
                font.pixelSize: 20 * alert.dp
            }
            Text {
                objectName: "alert_message"
                width: parent.width
                text: alert.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignRight
                color: "#616161"
                font.family: "Vazirmatn FD"
                font.pixelSize: 16 * alert.dp
            }
            Row {
                spacing: 8 * alert.dp
                Repeater {
                    model: alert.buttons
                    Item {
                        objectName: "button" + index
                        width: caption.implicitWidth + 16 * alert.dp
                        height: 36 * alert.dp
                        Text {
                            id: caption
                            anchors.centerIn: parent
                            text: modelData
                            textFormat: Text.PlainText
                            color: "#00796b"
                            font.family: "Vazirmatn FD"
                            font.bold: true
                            font.pixelSize: 15 * alert.dp
                        }
                    }
                }
            }
        }
    }
}
