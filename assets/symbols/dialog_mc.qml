// The yes/no question. Each question is a frame of title_mc, chosen by its label.
import QtQuick
import DorviStage 1.0

Clip {
    width: 1280
    height: 720
    Rectangle { objectName: "halo_mc"; width: 1280; height: 720; color: "#000000"; opacity: 0.55 }
    Item {
        objectName: "content_mc"
        width: 1280; height: 720
        Rectangle {
            x: 320; y: 170; width: 640; height: 380; radius: 40
            color: "#fff8e7"; border.color: "#f0932b"; border.width: 8
        }
        Clip {
            objectName: "title_mc"
            x: 360; y: 220; width: 560; height: 160
            totalFrames: 3
            labels: {"question": 1, "file_exist": 2, "confirm_delete": 3}
            Repeater {
                model: ["مطمئن هستی؟", "این فایل را قبلا گرفته‌ای. دوباره دریافت شود؟", "این فایل پاک شود؟"]
                Text {
                    property string frames: String(index + 1)
                    width: 560; height: 160
                    text: modelData
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
                    font.family: "Vazirmatn FD"; font.pixelSize: 40; font.bold: true; color: "#6c3483"
                }
            }
        }
        Clip {
            objectName: "yes_mc"
            x: 680; y: 410; width: 180; height: 96
            Rectangle { anchors.fill: parent; radius: 48; color: "#00b894"; border.color: "white"; border.width: 6 }
            Text { anchors.centerIn: parent; text: "بله"; font.family: "Vazirmatn FD"; font.pixelSize: 40; font.bold: true; color: "white" }
        }
        Clip {
            objectName: "no_mc"
            x: 420; y: 410; width: 180; height: 96
            Rectangle { anchors.fill: parent; radius: 48; color: "#ff7675"; border.color: "white"; border.width: 6 }
            Text { anchors.centerIn: parent; text: "خیر"; font.family: "Vazirmatn FD"; font.pixelSize: 40; font.bold: true; color: "white" }
        }
    }
}
