// One button of the lesson chooser. holder_mc's frame i shows the number i. The frames from
// "over" show the chosen look, those from "out" go back to the plain one.
import QtQuick
import DorviStage 1.0

Clip {
    id: button
    width: 120
    height: 120
    visible: false
    totalFrames: 6
    labels: {"out": 1, "over": 4}
    Rectangle {
        anchors.centerIn: parent
        width: [120, 116, 112, 124, 132, 128][button.currentFrame - 1]
        height: width
        radius: width / 2
        color: button.currentFrame >= 4 ? "#fdcb6e" : "#74b9ff"
        border.color: button.currentFrame >= 4 ? "#e17055" : "white"
        border.width: 7
    }
    // The chosen lesson wears a star.
    Image {
        asynchronous: true
        property string frames: "4-6"
        x: 80; y: 0; width: 40; height: 40
        source: "../art/star.svg"; sourceSize: Qt.size(80, 80)
    }
    Clip {
        objectName: "holder_mc"
        width: 120; height: 120
        totalFrames: 99
        Text {
            anchors.centerIn: parent
            text: Number(parent.currentFrame).toLocaleString(Qt.locale("fa_IR"), "f", 0)
            font.family: "Vazirmatn FD"
            font.pixelSize: 54
            font.bold: true
            color: "white"
            style: Text.Outline; styleColor: "#2d3436"
        }
    }
}
