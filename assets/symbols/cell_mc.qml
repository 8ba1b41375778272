// One item of the book page's strip: a small island with the item's icon, title, stars and its
// download and delete buttons. Frames 1..100 are the download progress (100 = stored).
// The strip places cells 170 apart and each one overlaps the previous by 170, so everything is
// drawn in the right half (x 170..340): neighbours never cover each other's buttons.
import QtQuick
import QtQuick.Shapes
import DorviStage 1.0

Clip {
    id: cell
    width: 340
    // The strip's lower third lies below the screen: the buttons and the title sit in the top
    // 200 units, the island below them.
    height: 360
    totalFrames: 100
    property string file_name: ""
    property string extension: ""
    property bool inProgress: false

    // The island, one of three colourings, with a cloud above it.
    Clip {
        objectName: "island_mc"
        x: 170; y: 186
        width: 320; height: 160
        transformOrigin: Item.TopLeft
        scale: 0.53
        totalFrames: 3
        Rectangle { // sand
            x: 0; y: 40; width: 320; height: 120; radius: 60
            color: "#f4d58d"; border.color: "#d9a441"; border.width: 4
        }
        Rectangle { property string frames: "1"; x: 20; y: 22; width: 280; height: 70; radius: 35; color: "#7bd389"; border.color: "#3c9d4e"; border.width: 4 }
        Rectangle { property string frames: "2"; x: 20; y: 22; width: 280; height: 70; radius: 35; color: "#a0e7e5"; border.color: "#3aa6a2"; border.width: 4 }
        Rectangle { property string frames: "3"; x: 20; y: 22; width: 280; height: 70; radius: 35; color: "#c9b6f2"; border.color: "#7a5cc7"; border.width: 4 }
        Clip {
            objectName: "abr_mc"
            x: 230; y: -150
            width: 90; height: 50
            totalFrames: 4
            Rectangle { x: 0; y: 14; width: 40; height: 32; radius: height / 2; color: "white"; opacity: 0.9 }
            Rectangle { x: 22; y: 0; width: 50; height: 40; radius: height / 2; color: "white"; opacity: 0.9 }
            Rectangle { x: 50; y: 12; width: 38; height: 30.4; radius: height / 2; color: "white"; opacity: 0.9 }
            Rectangle { property string frames: "2"; x: -30; y: 30; width: 40; height: 26; radius: 13; color: "white"; opacity: 0.8 }
            Rectangle { property string frames: "3"; x: 80; y: 34; width: 34; height: 22; radius: 11; color: "white"; opacity: 0.8 }
            Rectangle { property string frames: "4"; x: 20; y: 44; width: 56; height: 20; radius: 10; color: "white"; opacity: 0.7 }
        }
    }

    // Download progress, shown while loading.
    Rectangle {
        property string frames: "2-99"
        z: 1
        x: 190; y: 124; width: 130; height: 14; radius: 7
        color: "#ffffff"; border.color: "#2e86de"; border.width: 2
        Rectangle {
            x: 2; y: 2; height: 10; radius: 5
            width: Math.max(0, (parent.width - 4) * cell.currentFrame / 100)
            color: "#54a0ff"
        }
    }

    // The icon, one frame per kind of item; Coin_mc holds the stars.
    Clip {
        objectName: "holder_mc"
        x: 190; y: 18
        width: 130; height: 120
        totalFrames: 10
        labels: {"empty": 1, "e": 2, "gpz1": 3, "gcnt": 4, "gdrg": 5, "gmch": 6, "gsrt": 7, "gqz1": 8, "glet": 9, "gwrd": 10}
        Rectangle {
            width: 130; height: 120; radius: 26
            border.color: "white"; border.width: 5
            color: ["#b0bec5", "#ff7675", "#fdcb6e", "#55efc4", "#74b9ff", "#a29bfe", "#fab1a0", "#81ecec", "#ffeaa7", "#fd79a8"][Math.max(0, parent.currentFrame - 1)]
        }
        // One drawing per kind of item, in the order of the labels: one picture that follows the
        // frame, so a cell makes and decodes one instead of ten.
        Image {
            asynchronous: true
            x: 25; y: 8; width: 80; height: 80
            source: "../art/kind_" + ["empty", "video", "puzzle", "count", "drag", "match", "sort", "quiz", "letter", "word"][Math.max(0, parent.currentFrame - 1)] + ".svg"
            sourceSize: Qt.size(160, 160)
        }

        Clip {
            id: coin
            objectName: "Coin_mc"
            x: 5; y: 92
            width: 120; height: 40
            visible: false
            totalFrames: 4
            labels: {"none": 1, "star1": 2, "star2": 3, "star3": 4}
            Rectangle { width: 120; height: 40; radius: 20; color: "#ffffff"; opacity: 0.92; border.color: "#f39c12"; border.width: 2 }
            BookStar {
                x: 6; y: 3; width: 34; height: 34
                fill: coin.currentFrame - 1 > 0 ? "#ffd93d" : "#dfe6e9"
                edge: coin.currentFrame - 1 > 0 ? "#d48a00" : "#b2bec3"
            }
            BookStar {
                x: 44; y: 3; width: 34; height: 34
                fill: coin.currentFrame - 1 > 1 ? "#ffd93d" : "#dfe6e9"
                edge: coin.currentFrame - 1 > 1 ? "#d48a00" : "#b2bec3"
            }
            BookStar {
                x: 82; y: 3; width: 34; height: 34
                fill: coin.currentFrame - 1 > 2 ? "#ffd93d" : "#dfe6e9"
                edge: coin.currentFrame - 1 > 2 ? "#d48a00" : "#b2bec3"
            }
        }
    }

    // The title on its board.
    Rectangle {
        objectName: "board_mc"
        x: 172; y: 142; width: 166; height: 60; radius: 12
        color: "#8d5524"; border.color: "#5d3a1a"; border.width: 3
    }
    Text {
        objectName: "_txt"
        x: 178; y: 144; width: 154; height: 56
        color: "white"
        font.family: "Vazirmatn FD"
        font.pixelSize: 18
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        // Two lines of a long title stay on the board.
        lineHeight: 0.68
        text: ""
    }

    // The tap area that opens the item: three shapes, one chosen at random.
    Clip {
        objectName: "hit_mc"
        x: 190; y: 14
        width: 130; height: 130
        totalFrames: 3
        Rectangle { anchors.fill: parent; radius: 30; color: "transparent" }
    }

    Clip {
        objectName: "download_mc"
        x: 284; y: 0
        width: 56.1; height: 56.1
        totalFrames: 2
        labels: {"idle": 1, "inProgress": 2}
        // Drawn at its resting size: the press effect returns every control to scale 1.
        Rectangle { width: 56.1; height: 56.1; radius: 28.05; color: parent.currentFrame === 2 ? "#b2bec3" : "#00b894"; border.color: "white"; border.width: 3.4 }
        Shape {
            property string frames: "1"
            x: 15.3; y: 11.9; scale: 0.85; transformOrigin: Item.TopLeft
            ShapePath { fillColor: "white"; strokeColor: "white"; strokeWidth: 2
                PathSvg { path: "M 8 0 L 22 0 L 22 18 L 30 18 L 15 34 L 0 18 L 8 18 L 8 0" } }
        }
        Text { property string frames: "2"; anchors.centerIn: parent; text: "…"; font.pixelSize: 29; font.bold: true; color: "white" }
    }

    Clip {
        objectName: "remove_mc"
        x: 172; y: 0
        width: 56.1; height: 56.1
        visible: false
        Rectangle { width: 56.1; height: 56.1; radius: 28.05; color: "#ff7675"; border.color: "white"; border.width: 3.4 }
        Rectangle { x: 17.0; y: 20.4; width: 22.1; height: 23.8; radius: 3.4; color: "white" }
        Rectangle { x: 13.6; y: 14.45; width: 28.9; height: 5.1; radius: 2.55; color: "white" }
        Rectangle { x: 23.8; y: 10.2; width: 8.5; height: 5.1; radius: 1.7; color: "white" }
    }
}
