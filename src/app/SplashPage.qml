import QtQuick
import Tarvio
import Tarvio.Ui

// The first screen: the logo fades in while the kiosk turns full screen, keeps the
// display awake and checks the store's server; then the price-check screen opens.
Rectangle {
    id: page

    required property SplashController controller

    color: Theme.pageBackground

    Image {
        id: logo
        objectName: "logo"
        anchors.centerIn: parent
        width: 280
        height: implicitWidth > 0 ? implicitHeight * width / implicitWidth : 0
        fillMode: Image.PreserveAspectFit
        smooth: true
        // Invisible for its first half second: no reason to hold up the first frame.
        asynchronous: true
        source: "qrc:/assets/images/icons/logo_app.png"
        opacity: page.controller ? page.controller.opacity : 0

        Behavior on opacity {
            NumberAnimation {
                duration: 1500
            }
        }
    }

    Component.onCompleted: {
        if (!controller)
            return;
        controller.carregar(page);
        controller.fadeInLogo();
    }
}
