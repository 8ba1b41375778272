// A worksheet sheet: header with the page counter, book, date, grade and lesson; questions are
// placed on its right half, the left half is left for working out.
import QtQuick
import DorviStage 1.0

Item {
    width: 1100; height: 600

    Rectangle { anchors.fill: parent; radius: 24; color: "white"; border.color: "#0288d1"; border.width: 5 }
    Rectangle { x: 5; y: 5; width: 1090; height: 130; radius: 20; color: "#e1f5fe" }
    Rectangle { x: 548; y: 150; width: 3; height: 420; color: "#e0e0e0" }
    Text {
        x: 40; y: 150; width: 480
        horizontalAlignment: Text.AlignRight
        text: "چرک‌نویس"
        font.family: "Vazirmatn FD"; font.pixelSize: 26; color: "#90a4ae"
    }

    Item {
        objectName: "PageCounter_mc"
        x: 30; y: 30; width: 260; height: 60
        // The counter in the legacy font's encoding, kept for that font; the field beside it shows
        // the same words in Unicode Persian.
        Text { objectName: "_txt"; visible: false; anchors.fill: parent }
        Text {
            objectName: "_shown"
            anchors.fill: parent
            horizontalAlignment: Text.AlignLeft; verticalAlignment: Text.AlignVCenter
            font.family: "Vazirmatn FD"; font.pixelSize: 30; font.bold: true; color: "#01579b"
        }
    }
    Clip {
        objectName: "Book_mc"
        x: 830; y: 20; width: 240; height: 60
        totalFrames: 3
        labels: ({ "Mathematics": 1, "Persian": 2, "Science": 3 })
        Text { property string frames: "1"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "ریاضی"; font.family: "Vazirmatn FD"; font.pixelSize: 42; font.bold: true; color: "#1565c0" }
        Text { property string frames: "2"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "فارسی"; font.family: "Vazirmatn FD"; font.pixelSize: 42; font.bold: true; color: "#c62828" }
        Text { property string frames: "3"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "علوم"; font.family: "Vazirmatn FD"; font.pixelSize: 42; font.bold: true; color: "#2e7d32" }
    }
    Clip {
        objectName: "Section_mc"
        x: 560; y: 24; width: 250; height: 50
        totalFrames: 5
        Text { property string frames: "1"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "پایهٔ اول"; font.family: "Vazirmatn FD"; font.pixelSize: 32; color: "#37474f" }
        Text { property string frames: "2"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "پایهٔ دوم"; font.family: "Vazirmatn FD"; font.pixelSize: 32; color: "#37474f" }
        Text { property string frames: "3"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "پایهٔ سوم"; font.family: "Vazirmatn FD"; font.pixelSize: 32; color: "#37474f" }
        Text { property string frames: "4"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "پایهٔ چهارم"; font.family: "Vazirmatn FD"; font.pixelSize: 32; color: "#37474f" }
        Text { property string frames: "5"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "پایهٔ پنجم"; font.family: "Vazirmatn FD"; font.pixelSize: 32; color: "#37474f" }
    }
    Clip {
        objectName: "Lesson_mc"
        x: 830; y: 80; width: 240; height: 50
        totalFrames: 14
        labels: ({ "L1": 1, "L2": 2, "L3": 3, "L4": 4, "L5": 5, "L6": 6, "L7": 7, "L8": 8, "L9": 9, "L10": 10, "L11": 11, "L12": 12, "L13": 13, "L14": 14 })
        Text { property string frames: "1"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "درس ۱"; font.family: "Vazirmatn FD"; font.pixelSize: 32; color: "#37474f" }
        Text { property string frames: "2"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "درس ۲"; font.family: "Vazirmatn FD"; font.pixelSize: 32; color: "#37474f" }
        Text { property string frames: "3"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "درس ۳"; font.family: "Vazirmatn FD"; font.pixelSize: 32; color: "#37474f" }
        Text { property string frames: "4"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "درس ۴"; font.family: "Vazirmatn FD"; font.pixelSize: 32; color: "#37474f" }
        Text { property string frames: "5"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "درس ۵"; font.family: "Vazirmatn FD"; font.pixelSize: 32; color: "#37474f" }
        Text { property string frames: "6"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "درس ۶"; font.family: "Vazirmatn FD"; font.pixelSize: 32; color: "#37474f" }
        Text { property string frames: "7"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "درس ۷"; font.family: "Vazirmatn FD"; font.pixelSize: 32; color: "#37474f" }
        Text { property string frames: "8"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "درس ۸"; font.family: "Vazirmatn FD"; font.pixelSize: 32; color: "#37474f" }
        Text { property string frames: "9"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "درس ۹"; font.family: "Vazirmatn FD"; font.pixelSize: 32; color: "#37474f" }
        Text { property string frames: "10"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "درس ۱۰"; font.family: "Vazirmatn FD"; font.pixelSize: 32; color: "#37474f" }
        Text { property string frames: "11"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "درس ۱۱"; font.family: "Vazirmatn FD"; font.pixelSize: 32; color: "#37474f" }
        Text { property string frames: "12"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "درس ۱۲"; font.family: "Vazirmatn FD"; font.pixelSize: 32; color: "#37474f" }
        Text { property string frames: "13"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "درس ۱۳"; font.family: "Vazirmatn FD"; font.pixelSize: 32; color: "#37474f" }
        Text { property string frames: "14"; anchors.fill: parent; horizontalAlignment: Text.AlignRight; text: "درس ۱۴"; font.family: "Vazirmatn FD"; font.pixelSize: 32; color: "#37474f" }
    }
    Item {
        objectName: "Date_mc"
        x: 330; y: 30; width: 220; height: 60
        Text {
            objectName: "_txt"
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
            font.family: "Vazirmatn FD"; font.pixelSize: 30; color: "#37474f"
        }
    }
}
