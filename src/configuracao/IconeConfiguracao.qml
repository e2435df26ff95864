import QtQuick
import QtQuick.Shapes

// The few line icons of the settings screens, drawn on a 24-unit grid and scaled to
// `tamanho`.
Item {
    id: icone

    property string nome
    property real tamanho: 24
    property color cor: "black"

    readonly property var caminhos: ({
            "voltar": "M20 11H7.83l5.59-5.59L12 4l-8 8 8 8 1.41-1.41L7.83 13H20v-2z",
            "chevron": "M15.41 7.41L14 6l-6 6 6 6 1.41-1.41L10.83 12z",
            "lapis": "M14.06 9.02l.92.92L5.92 19H5v-.92l9.06-9.06M17.66 3c-.25 0-.51.1-.7.29l-1.83 1.83 3.75 3.75 1.83-1.83c.39-.39.39-1.02 0-1.41l-2.34-2.34c-.2-.2-.45-.29-.71-.29zm-3.6 3.19L3 17.25V21h3.75L17.81 9.94l-3.75-3.75z",
            "loja": "M20 4H4v2h16V4zm1 10v-2l-1-5H4l-1 5v2h1v6h10v-6h4v6h2v-6h1zm-9 4H6v-4h6v4z",
            "sair": "M10.09 15.59L11.5 17l5-5-5-5-1.41 1.41L12.67 11H3v2h9.67l-2.58 2.59zM19 3H5c-1.11 0-2 .9-2 2v4h2V5h14v14H5v-4H3v4c0 1.1.89 2 2 2h14c1.1 0 2-.9 2-2V5c0-1.1-.9-2-2-2z",
            "codigoBarras": "M2 4h2v16H2V4zm3 0h1v16H5V4zm2 0h2v16H7V4zm3 0h1v12h-1V4zm3 0h1v8h-1V4zm2 0h2v6h-2V4zm3 0h1v6h-1V4zm-2 10.5a3.5 3.5 0 1 1 0 7 3.5 3.5 0 0 1 0-7zm-.75 1.25v2.5h1.5v-2.5h-1.5zm0 3.25v1.25h1.5V19h-1.5z",
            "diagnostico": "M2 11h4.4L9 4.6l5 12.3 2.1-5.9H22v2h-4.5L14 22.4 9 10.1 7.8 13H2z",
            "lixeira": "M6 19c0 1.1.9 2 2 2h8c1.1 0 2-.9 2-2V7H6v12zM8 9h8v10H8V9zm7.5-5l-1-1h-5l-1 1H5v2h14V4z",
            "excluirTodas": "M6 19c0 1.1.9 2 2 2h8c1.1 0 2-.9 2-2V7H6v12zm2.46-7.12l1.41-1.41L12 12.59l2.12-2.12 1.41 1.41L13.41 14l2.12 2.12-1.41 1.41L12 15.41l-2.12 2.12-1.41-1.41L10.59 14l-2.13-2.12zM15.5 4l-1-1h-5l-1 1H5v2h14V4z",
            "pasta": "M10 4H4c-1.1 0-1.99.9-1.99 2L2 18c0 1.1.9 2 2 2h16c1.1 0 2-.9 2-2V8c0-1.1-.9-2-2-2h-8l-2-2z",
            "acima": "M4 12l1.41 1.41L11 7.83V20h2V7.83l5.58 5.59L20 12l-8-8-8 8z",
            "adicionarFoto": "M19 7v2.99s-1.99.01-2 0V7h-3s.01-1.99 0-2h3V2h2v3h3v2h-3zm-3 4V8h-3V5H5c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h12c1.1 0 2-.9 2-2v-8h-3zM5 19l3-4 2 3 3-4 4 5H5z"
        })

    width: tamanho
    height: tamanho

    Shape {
        width: 24
        height: 24
        scale: icone.tamanho / 24
        transformOrigin: Item.TopLeft
        antialiasing: true

        ShapePath {
            strokeWidth: -1
            fillColor: icone.cor
            PathSvg {
                path: icone.caminhos[icone.nome] || ""
            }
        }
    }
}
