// Download every file of the lesson. info_mc: frame 1 the number of files and the start button,
// frame 2 the running file's progress, "finish_download" all done.
import QtQuick
import DorviStage 1.0

Clip {
    width: 1280
    height: 720
    Rectangle { objectName: "halo_mc"; width: 1280; height: 720; color: "#000000"; opacity: 0.6 }
    Item {
        objectName: "content_mc"
        width: 1280; height: 720
        Rectangle {
            x: 240; y: 120; width: 800; height: 480; radius: 44
            color: "#eaf6ff"; border.color: "#0984e3"; border.width: 8
        }
        Text {
            x: 240; y: 150; width: 800
            horizontalAlignment: Text.AlignHCenter
            text: "دریافت همهٔ فایل‌های درس"
            font.family: "Vazirmatn FD"; font.pixelSize: 40; font.bold: true; color: "#0652dd"
        }
        Clip {
            objectName: "exit_mc"
            x: 980; y: 96; width: 88; height: 88
            Rectangle { anchors.fill: parent; radius: 44; color: "#ff7675"; border.color: "white"; border.width: 6 }
            Image { asynchronous: true; x: 16; y: 16; width: 56; height: 56; source: "../art/close.svg"; sourceSize: Qt.size(112, 112) }
        }
        Clip {
            objectName: "info_mc"
            x: 240; y: 230; width: 800; height: 340
            totalFrames: 3
            labels: {"ask": 1, "progress": 2, "finish_download": 3}
            Text {
                property string frames: "1"
                x: 0; y: 10; width: 800
                horizontalAlignment: Text.AlignHCenter
                text: "تعداد فایل‌ها"
                font.family: "Vazirmatn FD"; font.pixelSize: 34; color: "#2d3436"
            }
            Text {
                objectName: "filenum_txt"
                property string frames: "1-2"
                x: 0; y: parent.currentFrame === 1 ? 70 : 0; width: 800
                horizontalAlignment: Text.AlignHCenter
                text: "0"
                font.pixelSize: 44; font.bold: true; color: "#e17055"
            }
            Clip {
                objectName: "download_mc"
                property string frames: "1"
                x: 290; y: 170; width: 220; height: 100
                Rectangle { anchors.fill: parent; radius: 50; color: "#00b894"; border.color: "white"; border.width: 6 }
                Text { anchors.centerIn: parent; text: "شروع"; font.family: "Vazirmatn FD"; font.pixelSize: 42; font.bold: true; color: "white" }
            }
            Text {
                objectName: "filename_txt"
                property string frames: "2"
                x: 0; y: 64; width: 800
                horizontalAlignment: Text.AlignHCenter
                text: ""
                font.pixelSize: 34; color: "#2d3436"
            }
            Item {
                objectName: "currentbar_mc"
                property string frames: "2"
                x: 100; y: 130; width: 600; height: 40
                Rectangle { anchors.fill: parent; radius: 20; color: "white"; border.color: "#0984e3"; border.width: 3 }
                Rectangle {
                    objectName: "percent_mc"
                    property real xScale: 0
                    x: 0; y: 0; height: 40; radius: 20
                    property bool stopped: false
                    width: 600 * xScale
                    color: stopped ? "#fab1a0" : "#74b9ff"
                }
            }
            Text {
                objectName: "percent_txt"
                property string frames: "2"
                x: 0; y: 184; width: 800
                horizontalAlignment: Text.AlignHCenter
                text: ""
                font.pixelSize: 36; font.bold: true; color: "#0652dd"
            }
            Text {
                objectName: "percent_kilo_txt"
                property string frames: "2"
                x: 420; y: 250; width: 280
                horizontalAlignment: Text.AlignHCenter
                text: ""
                font.pixelSize: 26; color: "#636e72"
            }
            Text {
                objectName: "size_txt"
                property string frames: "2"
                x: 100; y: 250; width: 280
                horizontalAlignment: Text.AlignHCenter
                text: ""
                font.pixelSize: 26; color: "#636e72"
            }
            Text {
                // Empty until the queue stops at a file: which one, and that nothing more comes.
                objectName: "stopped_txt"
                property string frames: "2"
                x: 0; y: 244; width: 800
                horizontalAlignment: Text.AlignHCenter
                text: ""
                font.family: "Vazirmatn FD"; font.pixelSize: 30; font.bold: true; color: "#d63031"
            }
            Item {
                objectName: "waiting_mc"
                property string frames: "2"
                x: 370; y: 250; width: 60; height: 60
                // Turned by the dialog, on the stage's clock, while it waits.
                Rectangle {
                    anchors.fill: parent; radius: 30; color: "transparent"
                    border.color: "#0984e3"; border.width: 8
                    Rectangle { x: 22; y: -4; width: 16; height: 16; radius: 8; color: "#fdcb6e" }
                }
            }
            Text {
                property string frames: "3"
                x: 0; y: 100; width: 800
                horizontalAlignment: Text.AlignHCenter
                text: "همهٔ فایل‌ها دریافت شد!"
                font.family: "Vazirmatn FD"; font.pixelSize: 46; font.bold: true; color: "#00b894"
            }
        }
    }
}
