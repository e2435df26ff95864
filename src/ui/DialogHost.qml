import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tarvio.Ui

// Draws the dialogs and notices that `Dialogs` asks for. Place one in the root window;
// it takes no room of its own (dialogs and the toast sit in the window's overlay).
Item {
    id: host

    function abrir(request) {
        let component;
        switch (request.kind) {
        case DialogRequest.Error:
            component = errorDialog;
            break;
        case DialogRequest.Success:
            component = successDialog;
            break;
        case DialogRequest.Confirm:
            component = confirmSheet;
            break;
        case DialogRequest.Loading:
            component = loadingDialog;
            break;
        case DialogRequest.ServidorConfig:
            component = servidorConfigDialog;
            break;
        }
        const dialog = component ? component.createObject(host, {
            "request": request
        }) : null;
        if (!dialog) {
            console.warn("Diálogo não criado:", request.kind);
            request.finish(undefined);
            return;
        }
        dialog.open();
    }

    function mostrarToast(message) {
        toast.show(message);
    }

    function esconderToast() {
        toast.hide();
    }

    Component.onCompleted: Dialogs.attachHost(host)
    Component.onDestruction: Dialogs.detachHost(host)

    Component {
        id: errorDialog
        ErrorDialog {}
    }
    Component {
        id: successDialog
        SuccessDialog {}
    }
    Component {
        id: confirmSheet
        ConfirmarBottomSheet {}
    }
    Component {
        id: loadingDialog
        LoadingDialog {}
    }
    Component {
        id: servidorConfigDialog
        ServidorConfigDialog {}
    }

    Toast {
        id: toast

        objectName: "toast"
        parent: T.Overlay.overlay
    }
}
