#pragma once

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

// Where a product's picture comes from: the bytes themselves, or an address to fetch. The
// price-check screen hands it as a value to the item that draws it.
struct ProdutoImagemModel {
    Q_GADGET
    QML_VALUE_TYPE(produtoImagem)
    // Bytes or an address: something to show.
    Q_PROPERTY(bool temImagem READ temImagem)
public:
    std::optional<QString> urlImagemPrincipal;
    std::optional<QByteArray> bytesImagemPrincipal;

    bool temImagem() const {
        return (bytesImagemPrincipal && !bytesImagemPrincipal->isEmpty()) ||
               (urlImagemPrincipal && !urlImagemPrincipal->trimmed().isEmpty());
    }
    bool operator==(const ProdutoImagemModel&) const = default;
};

// One product as a price source answers it.
struct ProdutoModel {
    ProdutoImagemModel imagem;
    QString descricao;
    double preco = 0;
    QString codigoBarra;
    QString unidade;
    // Batch and expiry read from a GS1 2D code when the product was found by its GTIN;
    // no price source fills them.
    std::optional<QString> lote;
    std::optional<QDate> validade;
    std::optional<QDate> consumirAte;
    // What a scale's label says when the product was found through one: the total price and
    // the weight, as printed or, sold by the kg, one worked out from the other.
    std::optional<double> totalEtiqueta;
    std::optional<double> pesoEtiquetaKg;

    // Reads a product from an ERP row (snake-case keys) or a cloud JSON object (camel-case
    // keys; they win when both are present). Throws TypeException for a missing or
    // mistyped required value; an integer "preco" is refused.
    static ProdutoModel fromMap(const QVariantMap& map);
};
