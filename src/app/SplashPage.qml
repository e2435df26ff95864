import QtQuick
import Tarvio.App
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

    // The stored server does not answer: the kiosk says it is waiting and keeps trying on
    // its own, in the offline style of the price-check screen. Staff may choose a new
    // address, behind the settings password.
    Rectangle {
        objectName: "aguardandoServidor"
        visible: page.controller !== null && page.controller.aguardandoServidor
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Math.max(aviso.implicitHeight + 32, parent.height * 0.2)
        color: Theme.error
        opacity: 0.92

        Column {
            id: aviso
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 12

            Text {
                objectName: "mensagemServidor"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: page.controller ? page.controller.mensagemServidor : ""
                color: Theme.white
                font.pixelSize: Math.max(16, Math.min(28, page.width / 40))
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
            }
            Text {
                objectName: "causaServidor"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: page.controller ? page.controller.causaServidor : ""
                color: Theme.white
                opacity: 0.85
                font.pixelSize: 14
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            TextButton {
                objectName: "reconfigurarServidor"
                font.pixelSize: Math.max(16, Math.min(22, page.width / 60))
                font.weight: Font.DemiBold
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Reconfigurar servidor"
                color: Theme.white
                onClicked: page.controller.reconfigurar()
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
