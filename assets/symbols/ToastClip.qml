// The desktop toast. Its origin is placed on the bottom edge of the screen, centred; the toast
// itself lies above the origin.
import QtQuick

Item {
    objectName: "toast"
    width: 1280
    height: 0

    Item {
        objectName: "tost_mc"
        anchors.horizontalCenter: parent.horizontalCenter
        y: -150
        width: pill.width
        height: pill.height

        Rectangle {
            id: pill
            width: Math.min(1100, _txt.implicitWidth + 64)
            height: _txt.height + 24
            radius: height / 2
            color: "#3b2a6b"
            opacity: 0.92
            border.color: "#ffd93d"
            border.width: 4
        }
        Text {
            id: _txt
            objectName: "_txt"
            textFormat: Text.PlainText
            anchors.centerIn: pill
            width: Math.min(implicitWidth, 1020)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            font.family: "Vazirmatn FD"
            font.pixelSize: 30
            font.bold: true
        }
    }
}
