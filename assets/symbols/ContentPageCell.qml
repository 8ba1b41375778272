// One item of a content page's grid (songs, dictation, films, worksheets, video series): a
// rounded card coloured per grade with the page's picture, the item's title and its number. Frames 1..100
// are the download progress (100 = stored). Film cards carry a price tag instead of the download
// button until the film is bought.
import QtQuick
import QtQuick.Shapes
import DorviStage 1.0
import "contentTitles.js" as Titles

Clip {
    id: cell
    width: 170
    height: 170
    totalFrames: 100
    property string file_name: ""
    property bool inProgress: false
    // The library symbol this card was made as.
    property string symbol: ""
    // "song", "dictation", "video", "film" or "pdf".
    property string kind: "video"
    property color tone: "#74b9ff"
    // The picture on the card, from art/.
    property string icon: kind === "song" ? "music.svg" : kind === "dictation" ? "pencil.svg" : kind === "pdf" ? "worksheet.svg" : "kind_video.svg"
    property bool film: kind === "film"

    Clip {
        objectName: "imgfull_mc"
        x: 8; y: 8; width: 154; height: 154
        totalFrames: 5
        Rectangle {
            anchors.fill: parent; radius: 34
            color: cell.tone; border.color: "white"; border.width: 6
        }
        // One stripe colour per grade.
        Rectangle {
            x: 6; y: 112; width: 142; height: 36; radius: 18
            color: ["#ffeaa7", "#55efc4", "#fab1a0", "#a29bfe", "#81ecec"][Math.max(0, parent.currentFrame - 1)]
        }
        Image {
            asynchronous: true
            x: 49; y: 6; width: 56; height: 56
            source: "../art/" + cell.icon
            sourceSize: Qt.size(128, 128)
        }
        // The item's title, on a plate of its own so it reads on every colour.
        Rectangle { x: 6; y: 62; width: 142; height: 48; radius: 12; color: "white"; opacity: 0.92 }
        Text {
            x: 10; y: 62; width: 134; height: 48
            horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap; maximumLineCount: 2; elide: Text.ElideRight
            lineHeight: 0.72
            text: Titles.of(cell.file_name)
            font.family: "Vazirmatn FD"; font.pixelSize: 16; font.bold: true; color: "#2d3436"
        }
        // The item's place in the list, in Persian digits.
        Clip {
            objectName: "section_mc"
            x: 6; y: 112; width: 142; height: 36
            totalFrames: 60
            Text {
                anchors.centerIn: parent
                text: Number(parent.currentFrame).toLocaleString(Qt.locale("fa_IR"), "f", 0)
                font.family: "Vazirmatn FD"; font.pixelSize: 26; font.bold: true; color: "#2d3436"
            }
        }
    }

    // Download progress, shown while loading.
    Rectangle {
        property string frames: "2-99"
        x: 20; y: 92; width: 130; height: 14; radius: 7
        color: "#ffffff"; border.color: "#2e86de"; border.width: 2
        Rectangle {
            x: 2; y: 2; height: 10; radius: 5
            width: Math.max(0, (parent.width - 4) * cell.currentFrame / 100)
            color: "#54a0ff"
        }
    }

    // The tap area that opens the item.
    Clip {
        objectName: "hit_mc"
        x: 8; y: 8; width: 154; height: 154
        Rectangle { anchors.fill: parent; radius: 34; color: "transparent" }
    }

    Clip {
        objectName: "download_mc"
        x: 112; y: -8; width: 52.8; height: 52.8
        visible: !cell.film
        totalFrames: 2
        labels: {"idle": 1, "inProgress": 2}
        // Drawn at its resting size: the press effect returns every control to scale 1.
        Rectangle { width: 52.8; height: 52.8; radius: 26.4; color: parent.currentFrame === 2 ? "#b2bec3" : "#00b894"; border.color: "white"; border.width: 3.2 }
        Shape {
            property string frames: "1"
            x: 14.4; y: 11.2; scale: 0.8; transformOrigin: Item.TopLeft
            ShapePath { fillColor: "white"; strokeColor: "white"; strokeWidth: 2
                startX: 8; startY: 0; PathLine { x: 22; y: 0 } PathLine { x: 22; y: 18 } PathLine { x: 30; y: 18 }
                PathLine { x: 15; y: 34 } PathLine { x: 0; y: 18 } PathLine { x: 8; y: 18 } PathLine { x: 8; y: 0 } }
        }
        Text { property string frames: "2"; anchors.centerIn: parent; text: "…"; font.pixelSize: 27; font.bold: true; color: "white" }
    }

    Clip {
        objectName: "remove_mc"
        x: -6; y: -8; width: 52.8; height: 52.8
        visible: false
        Rectangle { width: 52.8; height: 52.8; radius: 26.4; color: "#ff7675"; border.color: "white"; border.width: 3.2 }
        Rectangle { x: 16.0; y: 19.2; width: 20.8; height: 22.4; radius: 3.2; color: "white" }
        Rectangle { x: 12.8; y: 13.6; width: 27.2; height: 4.8; radius: 2.4; color: "white" }
        Rectangle { x: 22.4; y: 9.6; width: 8.0; height: 4.8; radius: 1.6; color: "white" }
    }

    // The price tag of a film not bought yet.
    Clip {
        objectName: "buy_mc"
        x: 96; y: -12; width: 96; height: 56
        visible: cell.film
        Rectangle { anchors.fill: parent; radius: 28; color: "#fdcb6e"; border.color: "white"; border.width: 4 }
        Item {
            objectName: "film_animation_star_mc"
            width: 96; height: 56
            Image { asynchronous: true; x: 6; y: 10; width: 36; height: 36; source: "../art/star.svg"; sourceSize: Qt.size(72, 72) }
            Text {
                objectName: "_txt"
                x: 44; y: 0; width: 46; height: 56
                verticalAlignment: Text.AlignVCenter
                text: ""
                font.pixelSize: 28; font.bold: true; color: "#6c3483"
            }
        }
    }
}
