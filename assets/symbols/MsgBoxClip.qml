// The desktop message box: a veil over the whole screen (halo_mc) and the box. Buttons have their
// origin at their right edge and grow to the left with their label, so the cancel button can be
// put a fixed gap left of the accept button.
import QtQuick
import DorviStage 1.0

Item {
    objectName: "msgbox"
    width: 1280
    height: 720

    Rectangle {
        objectName: "halo_mc"
        x: 0; y: 0
        width: 1280; height: 720
        color: "#1b1035"
        opacity: 0.55
        // Nothing below the veil takes a press while the box is open.
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
    }

    Item {
        objectName: "box_mc"
        x: 330; y: 190
        width: 620; height: 420

        Item {
            objectName: "bg_mc"
            width: 620; height: 300
            // The card reaches below the button row, which sits at the background's height.
            Rectangle {
                width: parent.width
                height: parent.height + 110
                radius: 36
                color: "#fff8e7"
                border.color: "#ff8a3d"
                border.width: 8
            }
            Rectangle { x: 0; y: 0; width: parent.width; height: 86; radius: 36; color: "#ff8a3d" }
            Rectangle { x: 0; y: 50; width: parent.width; height: 36; color: "#ff8a3d" }
        }

        Item {
            objectName: "holder_mc"
            width: 620; height: 420

            Item {
                objectName: "title_mc"
                x: 0; y: 12
                width: 620; height: 64
                Text {
                    objectName: "_txt"
                    textFormat: Text.PlainText
                    width: 620
                    horizontalAlignment: Text.AlignHCenter
                    color: "white"
                    font.family: "Vazirmatn FD"
                    font.pixelSize: 40
                    font.bold: true
                }
            }

            Item {
                objectName: "message_mc"
                x: 40; y: 110
                width: 540; height: 60
                Text {
                    objectName: "_txt"
                    textFormat: Text.PlainText
                    width: 540
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: "#3b2a6b"
                    font.family: "Vazirmatn FD"
                    font.pixelSize: 32
                    lineHeight: 1.1
                }
            }

            Clip {
                objectName: "accept_mc"
                x: 560; y: 200
                width: 0; height: 76
                mouseChildren: false
                Rectangle {
                    x: -width; width: acceptText.width; height: 76
                    radius: 34
                    color: "#4caf50"
                    border.color: "#2e7d32"; border.width: 4
                }
                Text {
                    id: acceptText
                    objectName: "_txt"
                    textFormat: Text.PlainText
                    x: -width; height: 76
                    leftPadding: 34; rightPadding: 34
                    verticalAlignment: Text.AlignVCenter
                    color: "white"
                    font.family: "Vazirmatn FD"
                    font.pixelSize: 34
                    font.bold: true
                }
            }

            Clip {
                objectName: "deny_mc"
                x: 380; y: 200
                width: 0; height: 76
                mouseChildren: false
                Rectangle {
                    x: -width; width: denyText.width; height: 76
                    radius: 34
                    color: "#ef5350"
                    border.color: "#c62828"; border.width: 4
                }
                Text {
                    id: denyText
                    objectName: "_txt"
                    textFormat: Text.PlainText
                    x: -width; height: 76
                    leftPadding: 34; rightPadding: 34
                    verticalAlignment: Text.AlignVCenter
                    color: "white"
                    font.family: "Vazirmatn FD"
                    font.pixelSize: 34
                    font.bold: true
                }
            }
        }
    }
}
