// The head of the book page's strip: a signpost island with books on the sign and the owl.
import QtQuick
import QtQuick.Shapes

Item {
    width: 300
    height: 440
    Rectangle { x: 20; y: 250; width: 270; height: 150; radius: 75; color: "#f4d58d"; border.color: "#d9a441"; border.width: 4 }
    Rectangle { x: 40; y: 232; width: 230; height: 80; radius: 40; color: "#7bd389"; border.color: "#3c9d4e"; border.width: 4 }
    Rectangle { x: 146; y: 60; width: 18; height: 200; radius: 6; color: "#8d5524" }
    Rectangle {
        x: 60; y: 40; width: 190; height: 120; radius: 20
        color: "#ffeaa7"; border.color: "#e17055"; border.width: 6
        Image { asynchronous: true; x: 47; y: 12; width: 96; height: 96; source: "../art/books.svg"; sourceSize: Qt.size(192, 192) }
    }
    // The owl waits by the sign.
    Mascot { x: 34; y: 136; scale: 0.55; transformOrigin: Item.TopLeft }
}
