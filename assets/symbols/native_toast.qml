// What a device shows for a native toast: a dark pill near the bottom of the screen, above the
// app, that never takes a touch. Sized in the device's density units (a phone is 360 high).
import QtQuick

Item {
    id: toast
    objectName: "native_toast"
    property alias text: label.text
    readonly property real dp: parent ? Math.min(parent.width, parent.height) / 360 : 2

    anchors.fill: parent

    Rectangle {
        objectName: "toast_pill"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 64 * toast.dp
        width: label.width + 32 * toast.dp
        height: label.height + 24 * toast.dp
        radius: height / 2
        color: "#323232"
        opacity: 0.95

        Text {
            id: label
            objectName: "_txt"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, toast.width * 0.7)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            font.family: "Vazirmatn FD"
            font.pixelSize: 14 * toast.dp
        }
    }
}
