import QtQuick
import QtTest
import Tarvio.Ui

Item {
    id: root

    width: 640
    height: 240

    Component {
        id: buttonComponent

        LoadingButton {
            property int runs: 0

            text: "SALVAR"
            onAcionado: runs += 1
        }
    }

    TestCase {
        name: "LoadingButton"
        when: windowShown

        function find(item, name) {
            if (item.objectName === name)
                return item;
            for (let i = 0; i < item.children.length; ++i) {
                const hit = find(item.children[i], name);
                if (hit)
                    return hit;
            }
            return null;
        }

        function make(props) {
            const button = createTemporaryObject(buttonComponent, root, props);
            verify(button);
            return button;
        }

        function test_pressRunsActionUnlessLoading_data() {
            return [
                { tag: "filled, idle", filled: true, loading: false, runs: 1 },
                { tag: "filled, loading", filled: true, loading: true, runs: 0 },
                { tag: "outlined, idle", filled: false, loading: false, runs: 1 },
                { tag: "outlined, loading", filled: false, loading: true, runs: 0 }
            ];
        }

        function test_pressRunsActionUnlessLoading(data) {
            const button = make({ filled: data.filled, loading: data.loading });
            const activated = signalSpy.createObject(button, { target: button, signalName: "acionado" });
            mouseClick(button);
            compare(button.runs, data.runs);
            compare(activated.count, data.runs);
            verify(button.width >= 200 && button.height >= 40);

            // Spinner of 20 in place of the label while loading.
            const spinner = find(button, "spinner");
            const label = find(button, "label");
            compare(spinner.size, 20);
            tryCompare(spinner, "opacity", data.loading ? 1 : 0);
            tryCompare(label, "opacity", data.loading ? 0 : 1);
        }

        function test_outlinedBorderFollowsLoading() {
            const button = make({ filled: false });
            const background = find(button, "background");
            verify(Qt.colorEqual(background.border.color, Theme.primary));
            verify(background.border.width > 0);
            button.loading = true;
            verify(Qt.colorEqual(background.border.color, Theme.grey100));
            button.loading = false;
            verify(Qt.colorEqual(background.border.color, Theme.primary));
        }

        function test_labelColours() {
            const filled = make({ filled: true });
            verify(Qt.colorEqual(find(filled, "label").color, Theme.white));
            verify(Qt.colorEqual(find(filled, "background").color, Theme.primary));
            const outlined = make({ filled: false });
            verify(Qt.colorEqual(find(outlined, "label").color, Theme.primary));
        }
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
