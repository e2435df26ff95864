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

// Screen colours (32-bit ARGB) and how long each banner is shown, in seconds.
struct CustomizacaoModel {
    BaseModel base;
    qint64 corPrimaria = 0xFF4237B3;
    qint64 corSecundaria = 0xFFFFFFFF;
    int tempoImagem = 2;
    bool lerPrecoEmVoz = false;  // say each found product and its price aloud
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
