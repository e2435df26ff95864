import QtQuick
import QtQuick.Window
import Tarvio.App

// The kiosk's window. Its content appears once the local database is open (the start-up
// sets `pronto`); when the database cannot be opened the window says why and where, and
// offers the one way out.
Window {
    id: window

    property bool pronto: false
    // The start-up's account of the database (see AberturaBanco).
    property AberturaBanco banco: null
    // The kiosk's objects, built once the database is open (set with `pronto`).
    property Kiosk kiosk: null

    width: 1280
    height: 720
    minimumWidth: 620
    minimumHeight: 400
    // Shown by the start-up, full screen or (--windowed) normal: a window made visible here
    // would reach the screen at its normal size first.
    title: "Tarvio"
    color: "#F5F5F5"

    // By address rather than inline, so the screens' types are compiled only when needed,
    // after the first frame.
    Loader {
        anchors.fill: parent
        active: window.pronto
        focus: true
        onActiveChanged: {
            if (active)
                setSource("AppWidget.qml", { kiosk: window.kiosk });
        }
    }

    Loader {
        anchors.fill: parent
        active: !window.pronto && window.banco !== null
                && (window.banco.erro !== "" || window.banco.aguardando)
        onActiveChanged: {
            if (active)
                setSource("BancoIndisponivel.qml", { banco: window.banco });
        }
    }
}
