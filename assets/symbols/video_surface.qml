// The desktop video surface: black behind the picture, which keeps its proportions inside.
import QtQuick
import QtMultimedia

Rectangle {
    objectName: "video_surface"
    color: "black"
    VideoOutput {
        objectName: "video_output"
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectFit
    }
}
