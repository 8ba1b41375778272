// The numeric keypad component: the text box "_txt" and the keypad "simplekeyboard_mc", which
// fades in under the box. Each placement sets maxchar (without it no key is taken).
import QtQuick
import DorviStage 1.0

Item {
    objectName: "numeric_keyboard"
    property int maxchar: 0
    width: 344
    height: 80

    Clip {
        objectName: "_txt"
        width: 344; height: 80
        // Closing plays from "normal": the orange ring of "selected" fades out over the frames
        // after it, and the box comes to rest on the last one.
        totalFrames: 7
        loop: false
        labels: ({ "selected": 1, "normal": 2 })
        Rectangle { property string frames: "1"; anchors.fill: parent; radius: 22; color: "#fffde7"; border.color: "#ff8a3d"; border.width: 6 }
        Rectangle { property string frames: "2-7"; anchors.fill: parent; radius: 22; color: "white"; border.color: "#90caf9"; border.width: 4 }
        Rectangle { property string frames: "3"; anchors.fill: parent; radius: 22; color: "transparent"; border.color: "#ff8a3d"; border.width: 6; opacity: 0.8 }
        Rectangle { property string frames: "4"; anchors.fill: parent; radius: 22; color: "transparent"; border.color: "#ff8a3d"; border.width: 6; opacity: 0.6 }
        Rectangle { property string frames: "5"; anchors.fill: parent; radius: 22; color: "transparent"; border.color: "#ff8a3d"; border.width: 6; opacity: 0.4 }
        Rectangle { property string frames: "6"; anchors.fill: parent; radius: 22; color: "transparent"; border.color: "#ff8a3d"; border.width: 6; opacity: 0.2 }
        Text {
            objectName: "_txt"
            anchors.fill: parent
            anchors.margins: 12
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideLeft
            color: "#1d4e89"
            font.family: "Vazirmatn FD"
            font.pixelSize: 44
            font.bold: true
        }
    }

    Item {
        objectName: "simplekeyboard_mc"
        y: 92
        width: 344; height: 392
        visible: false
        opacity: 0
        Rectangle { anchors.fill: parent; radius: 28; color: "#bbdefb"; border.color: "#1e88e5"; border.width: 4 }
        Item {
            objectName: "keys_mc"
            width: 344; height: 392
        Clip {
            objectName: "one"
            x: 16; y: 16; width: 96; height: 80
            mouseChildren: false
            Rectangle { anchors.fill: parent; radius: 20; color: "#e3f2fd"; border.color: "#1e88e5"; border.width: 3 }
            Text { anchors.centerIn: parent; text: "۱"; color: "#0d47a1"; font.family: "Vazirmatn FD"; font.pixelSize: 44; font.bold: true }
        }
        Clip {
            objectName: "two"
            x: 124; y: 16; width: 96; height: 80
            mouseChildren: false
            Rectangle { anchors.fill: parent; radius: 20; color: "#e3f2fd"; border.color: "#1e88e5"; border.width: 3 }
            Text { anchors.centerIn: parent; text: "۲"; color: "#0d47a1"; font.family: "Vazirmatn FD"; font.pixelSize: 44; font.bold: true }
        }
        Clip {
            objectName: "three"
            x: 232; y: 16; width: 96; height: 80
            mouseChildren: false
            Rectangle { anchors.fill: parent; radius: 20; color: "#e3f2fd"; border.color: "#1e88e5"; border.width: 3 }
            Text { anchors.centerIn: parent; text: "۳"; color: "#0d47a1"; font.family: "Vazirmatn FD"; font.pixelSize: 44; font.bold: true }
        }
        Clip {
            objectName: "four"
            x: 16; y: 108; width: 96; height: 80
            mouseChildren: false
            Rectangle { anchors.fill: parent; radius: 20; color: "#e3f2fd"; border.color: "#1e88e5"; border.width: 3 }
            Text { anchors.centerIn: parent; text: "۴"; color: "#0d47a1"; font.family: "Vazirmatn FD"; font.pixelSize: 44; font.bold: true }
        }
        Clip {
            objectName: "five"
            x: 124; y: 108; width: 96; height: 80
            mouseChildren: false
            Rectangle { anchors.fill: parent; radius: 20; color: "#e3f2fd"; border.color: "#1e88e5"; border.width: 3 }
            Text { anchors.centerIn: parent; text: "۵"; color: "#0d47a1"; font.family: "Vazirmatn FD"; font.pixelSize: 44; font.bold: true }
        }
        Clip {
            objectName: "six"
            x: 232; y: 108; width: 96; height: 80
            mouseChildren: false
            Rectangle { anchors.fill: parent; radius: 20; color: "#e3f2fd"; border.color: "#1e88e5"; border.width: 3 }
            Text { anchors.centerIn: parent; text: "۶"; color: "#0d47a1"; font.family: "Vazirmatn FD"; font.pixelSize: 44; font.bold: true }
        }
        Clip {
            objectName: "seven"
            x: 16; y: 200; width: 96; height: 80
            mouseChildren: false
            Rectangle { anchors.fill: parent; radius: 20; color: "#e3f2fd"; border.color: "#1e88e5"; border.width: 3 }
            Text { anchors.centerIn: parent; text: "۷"; color: "#0d47a1"; font.family: "Vazirmatn FD"; font.pixelSize: 44; font.bold: true }
        }
        Clip {
            objectName: "eight"
            x: 124; y: 200; width: 96; height: 80
            mouseChildren: false
            Rectangle { anchors.fill: parent; radius: 20; color: "#e3f2fd"; border.color: "#1e88e5"; border.width: 3 }
            Text { anchors.centerIn: parent; text: "۸"; color: "#0d47a1"; font.family: "Vazirmatn FD"; font.pixelSize: 44; font.bold: true }
        }
        Clip {
            objectName: "nine"
            x: 232; y: 200; width: 96; height: 80
            mouseChildren: false
            Rectangle { anchors.fill: parent; radius: 20; color: "#e3f2fd"; border.color: "#1e88e5"; border.width: 3 }
            Text { anchors.centerIn: parent; text: "۹"; color: "#0d47a1"; font.family: "Vazirmatn FD"; font.pixelSize: 44; font.bold: true }
        }
        Clip {
            objectName: "clear"
            x: 16; y: 292; width: 96; height: 80
            mouseChildren: false
            Rectangle { anchors.fill: parent; radius: 20; color: "#ffb74d"; border.color: "#1e88e5"; border.width: 3 }
            Text { anchors.centerIn: parent; text: "پاک"; color: "#0d47a1"; font.family: "Vazirmatn FD"; font.pixelSize: 30; font.bold: true }
        }
        Clip {
            objectName: "zero"
            x: 124; y: 292; width: 96; height: 80
            mouseChildren: false
            Rectangle { anchors.fill: parent; radius: 20; color: "#e3f2fd"; border.color: "#1e88e5"; border.width: 3 }
            Text { anchors.centerIn: parent; text: "۰"; color: "#0d47a1"; font.family: "Vazirmatn FD"; font.pixelSize: 44; font.bold: true }
        }
        Clip {
            objectName: "backspace"
            x: 232; y: 292; width: 96; height: 80
            mouseChildren: false
            Rectangle { anchors.fill: parent; radius: 20; color: "#ef9a9a"; border.color: "#1e88e5"; border.width: 3 }
            Text { anchors.centerIn: parent; text: "⌫"; color: "#0d47a1"; font.family: "Vazirmatn FD"; font.pixelSize: 44; font.bold: true }
        }
        }
    }
}
