import QtQuick
import QtQuick.Window

Window {
    width: 1280
    height: 720
    minimumWidth: 620
    minimumHeight: 400
    visible: true
    title: "Tarvio"
    color: "#F5F5F5"
}
