// The shell's own children. The page holder ("MainLoader") is created by the shell at start.
import QtQuick
import DorviStage 1.0

Item {
    id: shell
    objectName: "shell"
    width: 1280
    height: 720

    // Star overlay after a game.
    Clip {
        objectName: "CoinStructure_mc"
        width: 1280; height: 720
        visible: false
        opacity: 0
    }

    // The shared back button.
    Clip {
        objectName: "back_mc"
        x: 1180; y: 16
        width: 84; height: 84
        visible: false
        totalFrames: 2
        Rectangle {
            objectName: "back_btn"
            anchors.fill: parent
            radius: width / 2
            color: "#ff8a3d"
            border.color: "#ffffff"; border.width: 5
            Text {
                anchors.centerIn: parent
                text: "➜"
                color: "white"
                font.pixelSize: 44
                font.bold: true
            }
        }
    }

    // The update dialog; it starts hidden.
    Clip {
        objectName: "new_version_mc"
        width: 1280; height: 720
        visible: false
        opacity: 0
    }
}
