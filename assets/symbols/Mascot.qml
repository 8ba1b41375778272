// The app's friend, a round little owl drawn from the pictures in art/. `frame` moves it (bound
// to a clip's current frame, so the stage's ticker drives it); `cheer` opens its beak and raises
// its wings.
import QtQuick

Item {
    id: owl
    property int frame: 1
    property bool cheer: false
    width: 200
    height: 220
    readonly property real beat: Math.sin(frame * Math.PI / 8)

    Item {
        id: figure
        width: 200; height: 220
        y: owl.cheer ? -Math.abs(owl.beat) * 18 : owl.beat * 3
        Image {
            asynchronous: true
            x: -26; y: 96; width: 56; height: 80
            source: "../art/mascot_wing.svg"; sourceSize: Qt.size(140, 200)
            transformOrigin: Item.TopRight
            rotation: owl.cheer ? 115 + owl.beat * 20 : 6 + owl.beat * 4
        }
        Image {
            asynchronous: true
            x: 170; y: 96; width: 56; height: 80
            source: "../art/mascot_wing.svg"; sourceSize: Qt.size(140, 200)
            mirror: true
            transformOrigin: Item.TopLeft
            rotation: owl.cheer ? -115 - owl.beat * 20 : -6 - owl.beat * 4
        }
        Image { asynchronous: true; width: 200; height: 220; source: "../art/mascot_body.svg"; sourceSize: Qt.size(400, 440) }
        // Both faces are decoded up front, so a cheer never waits for its picture.
        Image {
            asynchronous: true
            width: 200; height: 220
            visible: !owl.cheer
            source: "../art/mascot_face_happy.svg"; sourceSize: Qt.size(400, 440)
        }
        Image {
            asynchronous: true
            width: 200; height: 220
            visible: owl.cheer
            source: "../art/mascot_face_cheer.svg"; sourceSize: Qt.size(400, 440)
        }
    }
}
