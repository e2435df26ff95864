import QtQuick
import QtQuick.Window
import Tarvio

// The kiosk's window. Its content appears once the local database is open (the start-up
// sets `pronto`); when the database cannot be opened the window says why and where, and
// offers the one way out.
Window {
    id: window

    property bool pronto: false
    // The start-up's account of the database (see AberturaBanco).
    property QtObject banco: null

    width: 1280
    height: 720
    minimumWidth: 620
    minimumHeight: 400
    visible: true
    title: "Tarvio"
    color: "#F5F5F5"

    Loader {
        anchors.fill: parent
        active: window.pronto
        focus: true
        sourceComponent: AppWidget {}
    }

    Loader {
        anchors.fill: parent
        active: !window.pronto && window.banco !== null && window.banco.erro !== ""
        sourceComponent: BancoIndisponivel {
            banco: window.banco
        }
    }
}
