import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvio.App

// Full screen, in place of the kiosk, when its database cannot be opened: what is wrong,
// where, and the way out for that cause (see AberturaBanco). A damaged file can be moved
// aside (after asking) so the kiosk starts with a new database and has to be paired again;
// a folder or a permission the technician fixed outside is simply tried again. While another
// program holds the file the screen shows that it is waiting, with nothing to press.
Rectangle {
    id: root

    required property AberturaBanco banco
    property bool confirmando: false

    color: "#F5F5F5"

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, coluna.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: coluna

            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 760)
            spacing: root.height < 500 ? 10 : 16

            BusyIndicator {
                objectName: "aguardandoBanco"
                visible: root.banco !== null && root.banco.aguardando
                running: visible
                implicitWidth: 56
                implicitHeight: 56
            }
            Text {
                objectName: "tituloBanco"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.banco ? root.banco.titulo : ""
                font.pixelSize: Math.max(20, Math.min(34, root.width / 30))
                font.weight: Font.DemiBold
                color: "#1B1B1F"
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "motivoBanco"
                Layout.fillWidth: true
                visible: text !== ""
                text: root.banco ? root.banco.erro : ""
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: "#BA1A1A"
                wrapMode: Text.Wrap
                maximumLineCount: 6
                elide: Text.ElideRight
            }
            Text {
                objectName: "caminhoBanco"
                Layout.fillWidth: true
                text: root.banco ? root.banco.rotuloCaminho + ": " + root.banco.caminho : ""
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: "#45464F"
                wrapMode: Text.WrapAnywhere
            }
            Text {
                objectName: "conselhoBanco"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.confirmando
                      ? "O arquivo será renomeado (nada é apagado) e o Tarvio começará com um banco novo. Será preciso vincular o aplicativo de novo. Continuar?"
                      : (root.banco ? root.banco.conselho : "")
                font.pixelSize: 16
                color: "#1B1B1F"
                wrapMode: Text.Wrap
            }
            RowLayout {
                visible: root.banco !== null && !root.banco.aguardando
                Layout.alignment: Qt.AlignRight
                spacing: 12

                Button {
                    objectName: "voltarBanco"
                    visible: root.confirmando
                    implicitHeight: 48
                    text: "VOLTAR"
                    onClicked: root.confirmando = false
                }
                Button {
                    objectName: "moverBanco"
                    visible: root.banco !== null && root.banco.podeMover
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
                Button {
                    objectName: "tentarBanco"
                    visible: root.banco !== null && !root.banco.podeMover
                    implicitHeight: 48
                    text: "Tentar de novo"
                    onClicked: root.banco.tentarDeNovo()
                }
            }
        }
    }
}
