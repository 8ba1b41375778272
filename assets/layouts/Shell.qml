// The shell's own children, items only: their controllers are attached by name when the shell
// starts. The page holder ("MainLoader") is created by the shell at start.
import QtQuick
import DorviStage 1.0
import "../symbols"

Item {
    id: shell
    objectName: "shell"
    width: 1280
    height: 720

    // Star overlay after a game: frame 1 empty, frame 2 the background and the star panel.
    Clip {
        objectName: "CoinStructure_mc"
        width: 1280; height: 720
        totalFrames: 2
        visible: false
        Rectangle {
            objectName: "bg_mc"
            property string frames: "2"
            width: 1280; height: 720
            color: "#b0301a5c"
        }
        Item {
            objectName: "coin_mc"
            property string frames: "2"
            width: 1280; height: 720
            Rectangle {
                x: 240; y: 110; width: 800; height: 500
                radius: 60
                color: "#fff6d5"
                border.color: "#ffb347"; border.width: 12
            }
            Text {
                x: 240; y: 128; width: 800
                horizontalAlignment: Text.AlignHCenter
                text: "آفرین!"
                font.family: "Vazirmatn FD"
                font.pixelSize: 72
                font.bold: true
                color: "#e4572e"
            }
                Clip {
                    objectName: "C1"
                    x: 330; y: 320
                    width: 200; height: 200
                    totalFrames: 12
                    loop: false
                    // Unlit on frame 1; lit from frame 2, popping in and settling.
                    StarShape { property string frames: "1"; anchors.fill: parent; fill: "#d9d2e9"; edge: "#a89cc8" }
                    StarShape { property string frames: "2"; anchors.centerIn: parent; width: parent.width * 0.4; height: width }
                    StarShape { property string frames: "3"; anchors.centerIn: parent; width: parent.width * 0.7; height: width }
                    StarShape { property string frames: "4"; anchors.centerIn: parent; width: parent.width * 1.0; height: width }
                    StarShape { property string frames: "5-6"; anchors.centerIn: parent; width: parent.width * 1.25; height: width }
                    StarShape { property string frames: "7-8"; anchors.centerIn: parent; width: parent.width * 1.1; height: width }
                    StarShape { property string frames: "9-12"; anchors.centerIn: parent; width: parent.width; height: width }
                }
                Clip {
                    objectName: "C2"
                    x: 540; y: 270
                    width: 240; height: 240
                    totalFrames: 12
                    loop: false
                    // Unlit on frame 1; lit from frame 2, popping in and settling.
                    StarShape { property string frames: "1"; anchors.fill: parent; fill: "#d9d2e9"; edge: "#a89cc8" }
                    StarShape { property string frames: "2"; anchors.centerIn: parent; width: parent.width * 0.4; height: width }
                    StarShape { property string frames: "3"; anchors.centerIn: parent; width: parent.width * 0.7; height: width }
                    StarShape { property string frames: "4"; anchors.centerIn: parent; width: parent.width * 1.0; height: width }
                    StarShape { property string frames: "5-6"; anchors.centerIn: parent; width: parent.width * 1.25; height: width }
                    StarShape { property string frames: "7-8"; anchors.centerIn: parent; width: parent.width * 1.1; height: width }
                    StarShape { property string frames: "9-12"; anchors.centerIn: parent; width: parent.width; height: width }
                }
                Clip {
                    objectName: "C3"
                    x: 790; y: 320
                    width: 200; height: 200
                    totalFrames: 12
                    loop: false
                    // Unlit on frame 1; lit from frame 2, popping in and settling.
                    StarShape { property string frames: "1"; anchors.fill: parent; fill: "#d9d2e9"; edge: "#a89cc8" }
                    StarShape { property string frames: "2"; anchors.centerIn: parent; width: parent.width * 0.4; height: width }
                    StarShape { property string frames: "3"; anchors.centerIn: parent; width: parent.width * 0.7; height: width }
                    StarShape { property string frames: "4"; anchors.centerIn: parent; width: parent.width * 1.0; height: width }
                    StarShape { property string frames: "5-6"; anchors.centerIn: parent; width: parent.width * 1.25; height: width }
                    StarShape { property string frames: "7-8"; anchors.centerIn: parent; width: parent.width * 1.1; height: width }
                    StarShape { property string frames: "9-12"; anchors.centerIn: parent; width: parent.width; height: width }
                }
        }
    }

    // The shared back button, in a clip laid over the whole design.
    Item {
        objectName: "back_mc"
        width: 1280; height: 720
        Clip {
            objectName: "back_btn"
            x: 1180; y: 16
            width: 84; height: 84
            visible: false
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "#ff8a3d"
                border.color: "#ffffff"; border.width: 5
                Image {
                    x: 14; y: 14; width: 56; height: 56
                    source: "../art/back.svg"; sourceSize: Qt.size(112, 112)
                }
            }
        }
    }

    // The update dialog; it starts hidden and shows itself only when an update is offered.
    Clip {
        objectName: "new_version_mc"
        width: 1280; height: 720
        visible: false
        // The veil over the whole stage: takes every press meant for what lies below.
        Rectangle {
            objectName: "halo_mc"
            width: 1280; height: 720
            color: "#a0180c36"
        }
        // The panel, designed at 1280x720.
        Item {
            objectName: "content_mc"
            width: 1280; height: 720
            Rectangle {
                x: 190; y: 120; width: 900; height: 480
                radius: 56
                color: "#fffaf0"
                border.color: "#4fb0e8"; border.width: 12
            }
            // A rocket: the app flies to its new version.
            Rectangle {
                x: 590; y: 60; width: 100; height: 150
                radius: 50
                color: "#ff7b54"
                border.color: "#ffffff"; border.width: 8
                Rectangle {
                    anchors.centerIn: parent
                    width: 44; height: 44; radius: 22
                    color: "#9ee6ff"
                    border.color: "#ffffff"; border.width: 6
                }
            }
            Clip {
                objectName: "text_mc"
                x: 240; y: 240; width: 800; height: 170
                totalFrames: 2
                labels: [{"name": "force_download", "frame": 2}]
                Text {
                    property string frames: "1"
                    anchors.fill: parent
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.WordWrap
                    text: "نسخهٔ تازهٔ برنامه آماده است!\nمی‌خواهی آن را دریافت کنی؟"
                    font.family: "Vazirmatn FD"
                    font.pixelSize: 50
                    font.bold: true
                    color: "#2d3a8c"
                }
                Text {
                    property string frames: "2"
                    anchors.fill: parent
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.WordWrap
                    text: "برای ادامه، نسخهٔ تازهٔ برنامه را دریافت کن."
                    font.family: "Vazirmatn FD"
                    font.pixelSize: 50
                    font.bold: true
                    color: "#c0392b"
                }
            }
            Item {
                objectName: "yes_mc"
                x: 670; y: 440; width: 380; height: 120
                Rectangle {
                    anchors.fill: parent
                    radius: 60
                    color: "#3cb371"
                    border.color: "#ffffff"; border.width: 8
                }
                Text {
                    anchors.centerIn: parent
                    text: "دریافت"
                    font.family: "Vazirmatn FD"
                    font.pixelSize: 52
                    font.bold: true
                    color: "white"
                }
            }
            Item {
                objectName: "no_mc"
                x: 230; y: 440; width: 380; height: 120
                Rectangle {
                    anchors.fill: parent
                    radius: 60
                    color: "#f4a259"
                    border.color: "#ffffff"; border.width: 8
                }
                Text {
                    anchors.centerIn: parent
                    text: "بعداً"
                    font.family: "Vazirmatn FD"
                    font.pixelSize: 52
                    font.bold: true
                    color: "white"
                }
            }
        }
    }
}
