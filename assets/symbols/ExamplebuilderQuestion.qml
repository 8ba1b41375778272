// One worksheet question: its number on the sheet (Num_mc), the question, room for the answer,
// and the separator line under it (Bar_mc).
import QtQuick

Item {
    id: question
    property string text
    // Set once the question is on a sheet. A bank holds every lesson's questions and is made to
    // be counted and drawn from: only the drawn ones lay out their text.
    property bool placed: false
    width: 500; height: 130

    Item {
        objectName: "Num_mc"
        x: 440; y: 8; width: 56; height: 44
        Text {
            objectName: "_txt"
            anchors.fill: parent
            horizontalAlignment: Text.AlignRight
            font.family: "Vazirmatn FD"; font.pixelSize: 30; font.bold: true; color: "#e65100"
        }
    }
    Text {
        id: body
        text: question.placed ? question.text : ""
        x: 0; y: 8; width: 436
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.WordWrap
        font.family: "Vazirmatn FD"; font.pixelSize: 28; color: "#263238"
    }
    Rectangle { x: 20; y: 100; width: 416; height: 2; color: "#b0bec5" }
    Rectangle {
        objectName: "Bar_mc"
        x: 0; y: 124; width: 500; height: 4
        radius: 2
        color: "#ffb300"
    }
}
