// One timetable cell: a short flash after a tap (frames 2-8, resting on "End"), the chosen
// lesson in Clip_mc (frame 1: no lesson yet) and the area that takes the taps.
import QtQuick
import DorviStage 1.0

Clip {
    width: 176; height: 78
    totalFrames: 8
    loop: false
    labels: ({ "End": 8 })

    Rectangle {
        property string frames: "2-7"
        x: -6; y: -6; width: 188; height: 90
        radius: 24
        color: "#fff59d"
    }
    Clip {
        objectName: "Clip_mc"
        width: 176; height: 78
        totalFrames: 7
        Rectangle { property string frames: "1"; anchors.fill: parent; radius: 20; color: "#f5f5f5"; border.color: "#cfd8dc"; border.width: 3 }
        Rectangle { property string frames: "2"; anchors.fill: parent; radius: 20; color: "#4d96ff"; border.color: "white"; border.width: 4 }
        Rectangle { property string frames: "3"; anchors.fill: parent; radius: 20; color: "#ff6b6b"; border.color: "white"; border.width: 4 }
        Rectangle { property string frames: "4"; anchors.fill: parent; radius: 20; color: "#6bcb77"; border.color: "white"; border.width: 4 }
        Rectangle { property string frames: "5"; anchors.fill: parent; radius: 20; color: "#ffb347"; border.color: "white"; border.width: 4 }
        Rectangle { property string frames: "6"; anchors.fill: parent; radius: 20; color: "#b983ff"; border.color: "white"; border.width: 4 }
        Rectangle { property string frames: "7"; anchors.fill: parent; radius: 20; color: "#26c6da"; border.color: "white"; border.width: 4 }
        Text { property string frames: "1"; anchors.centerIn: parent; text: "+"; color: "#b0bec5"; font.pixelSize: 40; font.bold: true }
        Text { property string frames: "2"; anchors.centerIn: parent; text: "ریاضی"; color: "white"; font.family: "Vazirmatn FD"; font.pixelSize: 34; font.bold: true }
        Text { property string frames: "3"; anchors.centerIn: parent; text: "فارسی"; color: "white"; font.family: "Vazirmatn FD"; font.pixelSize: 34; font.bold: true }
        Text { property string frames: "4"; anchors.centerIn: parent; text: "علوم"; color: "white"; font.family: "Vazirmatn FD"; font.pixelSize: 34; font.bold: true }
        Text { property string frames: "5"; anchors.centerIn: parent; text: "قرآن"; color: "white"; font.family: "Vazirmatn FD"; font.pixelSize: 34; font.bold: true }
        Text { property string frames: "6"; anchors.centerIn: parent; text: "هدیه‌ها"; color: "white"; font.family: "Vazirmatn FD"; font.pixelSize: 34; font.bold: true }
        Text { property string frames: "7"; anchors.centerIn: parent; text: "ورزش"; color: "white"; font.family: "Vazirmatn FD"; font.pixelSize: 34; font.bold: true }
    }
    Rectangle {
        objectName: "Hit_mc"
        width: 176; height: 78
        color: "transparent"
    }
}
