#include "produto/produto_model.h"

#include "core/exception.h"

#include <QLoggingCategory>
#include <cmath>

Q_LOGGING_CATEGORY(lcProduto, "tarvio.produto")

namespace {

// The value under the first key, or under the second when the first is absent or null.
QVariant lookup(const QVariantMap& map, const QString& first, const QString& second = {}) {
    // A missing key gives an invalid QVariant, for which isNull() is true as it is for a JSON
    // null. With "codigoBarra" null and "codigo_barra" holding "789", the result is "789". A
    // non-null value of the wrong type under the first key is kept, and the second key is not
    // tried.
    const QVariant v = map.value(first);
    if (!v.isNull() || second.isEmpty())
        return v;
    return map.value(second);
}

bool isText(const QVariant& v) {
    return v.metaType().id() == QMetaType::QString;
}

// An empty string passes: only absent, null or non-text values are refused. The message names the
// first key even when the second was tried too.
QString requiredText(const QVariantMap& map, const QString& first, const QString& second = {}) {
    const QVariant v = lookup(map, first, second);
    if (v.isNull())
        throw TypeException(QStringLiteral("Produto sem o campo obrigatório \"%1\".").arg(first));
    if (!isText(v))
        throw TypeException(QStringLiteral("Campo \"%1\" do produto não é um texto.").arg(first));
    return v.toString();
}

double requiredPreco(const QVariantMap& map) {
    const QVariant v = map.value(QStringLiteral("preco"));
    if (v.isNull())
        throw TypeException(QStringLiteral("Produto sem o campo obrigatório \"preco\"."));
    switch (v.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            const double preco = v.toDouble();
            // A price of nothing or less is a fault of the source's data (a sale price
            // never filled in, a sign flipped), never one to show a shopper.
            if (!(preco > 0) || !std::isfinite(preco)) {
                qCWarning(lcProduto).noquote()
                    << "Preço inválido recebido da fonte:" << preco
                    << map.value(QStringLiteral("codigoBarra"),
                                 map.value(QStringLiteral("codigo_barra")))
                           .toString();
                throw TypeException(
                    QStringLiteral("Preço inválido recebido do servidor (campo \"preco\": %1).")
                        .arg(QString::number(preco)));
            }
            return preco;
        }
        default:
            // Integers included: the price is a real number on both wires, so an integer
            // means the record does not follow the contract.
            throw TypeException(QStringLiteral("Campo \"preco\" do produto não é um número real."));
    }
}

std::optional<QString> optionalText(const QVariantMap& map, const QString& first,
                                    const QString& second) {
    const QVariant v = lookup(map, first, second);
    if (v.isNull())
        return std::nullopt;
    if (!isText(v))
        throw TypeException(QStringLiteral("Campo \"%1\" do produto não é um texto.").arg(first));
    return v.toString();
}

std::optional<QByteArray> optionalBytes(const QVariantMap& map, const QString& first,
                                        const QString& second) {
    const QVariant v = lookup(map, first, second);
    if (v.isNull())
        return std::nullopt;
    QByteArray bytes;
    if (v.metaType().id() == QMetaType::QByteArray) {
        bytes = v.toByteArray();
    } else if (isText(v)) {
        // Strict decoding: without this option invalid characters would be skipped, and a damaged
        // text would give wrong bytes instead of an error.
        auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw TypeException(
                QStringLiteral("Imagem do produto em \"%1\" não está em Base64.").arg(first));
        bytes = *decoded;
    } else {
        throw TypeException(QStringLiteral("Campo \"%1\" do produto não é uma imagem.").arg(first));
    }
    // No bytes are no picture: the screen would otherwise try to draw an empty image.
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

}  // namespace

ProdutoModel ProdutoModel::fromMap(const QVariantMap& map) {
    ProdutoModel p;
    // A picture may be absent, but a picture value of the wrong type still refuses the whole
    // product.
    p.imagem.urlImagemPrincipal = optionalText(map, QStringLiteral("urlImagemPrincipal"),
                                               QStringLiteral("url_imagem_principal"));
    p.imagem.bytesImagemPrincipal = optionalBytes(map, QStringLiteral("bytesImagemPrincipal"),
                                                  QStringLiteral("bytes_imagem_principal"));
    p.descricao = requiredText(map, QStringLiteral("descricao"));
    p.preco = requiredPreco(map);
    p.codigoBarra =
        requiredText(map, QStringLiteral("codigoBarra"), QStringLiteral("codigo_barra"));
    p.unidade = requiredText(map, QStringLiteral("unidade"));
    return p;
}
