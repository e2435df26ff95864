#pragma once

#include "core/base_model.h"
#include "core/dados_aplicativo.h"

#include <QByteArray>

// The stored pairing.
struct VinculacaoModel {
    BaseModel base;
    DadosAplicativo dadosAplicativo;
    QString nomeAplicativo;
    bool servidorLocal = false;
};

// How the store's scale prints the EAN-13 label of a weighed or priced item: "2", the
// item code, the value, the check digit. Off until the staff describe their scale.
struct LayoutEtiquetaBalanca {
    // What the digits between the item code and the check digit hold.
    enum class Valor { precoTotal = 0, pesoKg = 1 };  // in centavos / in grams
    // What the store's system knows the item by.
    enum class Chave {
        codigoItem = 0,         // the item code alone, as printed ("0123")
        codigoValorZerado = 1,  // the 13 digits with the value zeroed and the check redone
    };
    bool ativo = false;
    int digitosCodigo = 5;  // 4, 5 or 6
    Valor valor = Valor::precoTotal;
    Chave chave = Chave::codigoItem;

    bool operator==(const LayoutEtiquetaBalanca&) const = default;
};

// Screen colours (32-bit ARGB) and how long each banner is shown, in seconds.
struct CustomizacaoModel {
    BaseModel base;
    qint64 corPrimaria = 0xFF4237B3;
    qint64 corSecundaria = 0xFFFFFFFF;
    int tempoImagem = 2;
    bool lerPrecoEmVoz = false;  // say each found product and its price aloud
    LayoutEtiquetaBalanca etiqueta;
};

// One banner picture; the bytes live in a file, the table keeps its path.
struct ImagemModel {
    BaseModel base;
    QByteArray bytes;
    QString imagePath;  // set when saved; empty in records read back
};

// A code that a price source answered with "not found", counted for the staff. Kept apart
// from the other records: no header, and rows are really removed (the list is capped and
// can be cleared).
struct CodigoNaoEncontradoModel {
    QString codigo;
    int quantidade = 0;
    QDateTime primeiraVez;
    QDateTime ultimaVez;
};
