pragma ComponentBehavior: Bound
import QtQuick
import Tarvio.Core
import Tarvio.Configuracao

// The banners as tiles, each a preview of the idle price-check screen. The page puts it
// last, under every setting, so a long list never pushes a switch past the fold.
Grid {
    id: grade

    required property ImagemWidgetController imagens
    // The columns follow the window, not the settings menu's content area.
    property real larguraJanela: Window.window ? Window.window.width : width
    readonly property real larguraTile: (width - (columns - 1) * spacing) / columns

    objectName: "grade"
    columns: Math.max(1, Math.floor(larguraJanela / 300))
    spacing: 8

    Repeater {
        model: grade.imagens.imagens

        ImagemTile {
            required property ImagemStore modelData
            imagem: modelData
            width: grade.larguraTile
            height: width * 9 / 16
            onTocado: grade.imagens.selecionar(imagem)
            onExcluir: grade.imagens.excluir(imagem)
        }
    }
}
