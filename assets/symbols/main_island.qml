// The lesson's gold-bar island at the end of the strip: the share of the lesson's stars earned
// (percent_mc, frames 1..100) and the gold box, open on its frame 2.
import QtQuick
import DorviStage 1.0

Clip {
    // The strip puts the island 200 before its end, over the last cell's drawn half: everything
    // here is drawn from x 210 on.
    width: 620
    height: 440
    Rectangle { x: 210; y: 250; width: 400; height: 170; radius: 85; color: "#f4d58d"; border.color: "#d9a441"; border.width: 5 }
    Rectangle { x: 240; y: 226; width: 340; height: 96; radius: 48; color: "#55efc4"; border.color: "#00a383"; border.width: 5 }
    Rectangle { x: 500; y: 70; width: 14; height: 180; radius: 5; color: "#8d5524" }
    Rectangle { x: 514; y: 74; width: 70; height: 44; color: "#ff7675"; border.color: "#d63031"; border.width: 3 }

    Clip {
        objectName: "box_mc"
        x: 310; y: 120
        width: 200; height: 150
        totalFrames: 2
        Rectangle { y: 50; width: 200; height: 100; radius: 14; color: "#a0522d"; border.color: "#5d3a1a"; border.width: 5 }
        Rectangle { y: 86; width: 200; height: 14; color: "#f9ca24" }
        Rectangle { property string frames: "1"; y: 10; width: 200; height: 50; radius: 24; color: "#b5651d"; border.color: "#5d3a1a"; border.width: 5 }
        Rectangle { property string frames: "1"; x: 86; y: 46; width: 28; height: 30; radius: 6; color: "#f9ca24"; border.color: "#b7950b"; border.width: 3 }
        Rectangle { property string frames: "2"; x: 0; y: -40; width: 200; height: 50; radius: 24; color: "#b5651d"; border.color: "#5d3a1a"; border.width: 5; rotation: -18 }
        Repeater {
            model: 3
            Rectangle { property string frames: "2"; x: 30 + index * 50; y: 24 + (index % 2) * 10; width: 44; height: 30; radius: 5; color: "#f9ca24"; border.color: "#b7950b"; border.width: 3 }
        }
    }

    Item {
        objectName: "star_mc"
        x: 300; y: 10
        width: 220; height: 90
        BookStar { x: 0; y: 0; width: 86; height: 86 }
        Clip {
            objectName: "percent_mc"
            x: 94; y: 18
            width: 126; height: 54
            totalFrames: 100
            Rectangle { width: 126; height: 54; radius: 27; color: "white"; border.color: "#f39c12"; border.width: 4 }
            Rectangle {
                x: 4; y: 4; height: 46; radius: 23
                width: Math.max(46, 118 * (parent.currentFrame <= 1 ? 0 : parent.currentFrame) / 100)
                color: "#ffeaa7"
            }
            Text {
                anchors.centerIn: parent
                text: Number(parent.currentFrame <= 1 ? 0 : parent.currentFrame).toLocaleString(Qt.locale("fa_IR"), "f", 0) + "٪"
                font.family: "Vazirmatn FD"; font.pixelSize: 28; font.bold: true; color: "#d35400"
            }
        }
    }
}
