import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// Full screen, in place of the kiosk, when its database cannot be opened: what is wrong,
// where the file is, and a button that moves the file aside (after asking) so the kiosk
// starts with a new database. The kiosk then has to be paired again.
Rectangle {
    id: root

    required property QtObject banco
    property bool confirmando: false

    color: "#F5F5F5"

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 760)
        spacing: 16

        Text {
            objectName: "tituloBanco"
            Layout.fillWidth: true
            text: "Não foi possível abrir o banco de dados do Tarvio"
            font.pixelSize: Math.max(20, Math.min(34, root.width / 30))
            font.weight: Font.DemiBold
            color: "#1B1B1F"
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "motivoBanco"
            Layout.fillWidth: true
            text: root.banco ? root.banco.erro : ""
            textFormat: Text.PlainText
            font.pixelSize: 16
            color: "#BA1A1A"
            wrapMode: Text.Wrap
            maximumLineCount: 6
            elide: Text.ElideRight
        }
        Text {
            Layout.fillWidth: true
            text: "Arquivo: " + (root.banco ? root.banco.caminho : "")
            textFormat: Text.PlainText
            font.pixelSize: 16
            color: "#45464F"
            wrapMode: Text.WrapAnywhere
        }
        Text {
            Layout.fillWidth: true
            text: root.confirmando
                  ? "O arquivo será renomeado (nada é apagado) e o Tarvio começará com um banco novo. Será preciso vincular o aplicativo de novo. Continuar?"
                  : "O arquivo não foi alterado. Se ele não puder ser recuperado, mova-o para o lado e comece com um banco novo."
            font.pixelSize: 16
            color: "#1B1B1F"
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 12

            Button {
                objectName: "voltarBanco"
                implicitHeight: 48
                visible: root.confirmando
                text: "VOLTAR"
                onClicked: root.confirmando = false
            }
            Button {
                objectName: "moverBanco"
                implicitHeight: 48
                text: root.confirmando ? "MOVER E RECOMEÇAR" : "Mover o arquivo e começar de novo"
                onClicked: {
                    if (!root.confirmando) {
                        root.confirmando = true;
                        return;
                    }
                    root.confirmando = false;
                    root.banco.moverERecomecar();
                }
            }
        }
    }
}
