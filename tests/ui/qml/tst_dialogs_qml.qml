import QtQuick
import QtTest
import Tarvio.Ui

// The dialogs as screens call them from QML.
Item {
    id: root

    width: 800
    height: 600

    DialogHost {}

    TestCase {
        name: "DialogsFromQml"
        when: windowShown

        function find(item, name) {
            if (!item.visible)
                return null;
            if (item.objectName === name)
                return item;
            for (let i = 0; i < item.children.length; ++i) {
                const hit = find(item.children[i], name);
                if (hit)
                    return hit;
            }
            return null;
        }

        function findInWindow(name) {
            return find(root.Window.window.contentItem, name);
        }

        function test_confirmResolves_data() {
            return [
                { tag: "confirm", button: "confirmar", expected: true },
                { tag: "back", button: "voltar", expected: false }
            ];
        }

        function test_confirmResolves(data) {
            let answer = undefined;
            Dialogs.confirm("Deseja mesmo excluir a imagem?", "EXCLUIR").then(function (ok) {
                answer = ok;
            });
            tryVerify(() => findInWindow(data.button) !== null);
            compare(findInWindow("confirmar").text, "EXCLUIR");
            wait(300);
            const button = findInWindow(data.button);
            mouseClick(button);
            tryVerify(() => answer !== undefined);
            compare(answer, data.expected);
        }
    }
}
