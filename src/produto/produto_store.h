#pragma once

#include "produto/produto_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

// Observable twin of a product's picture reference, for the price-check screen.
class ProdutoImagemStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ProdutoImagemStoreFactory")
    Q_PROPERTY(QString urlImagemPrincipal READ urlImagemPrincipal NOTIFY urlImagemPrincipalChanged)
    Q_PROPERTY(QByteArray imagem READ imagem NOTIFY imagemChanged)
    // The picture bytes as a data: URL for an Image's source ("" without bytes).
    Q_PROPERTY(QString dataUrl READ dataUrl NOTIFY imagemChanged)
    Q_PROPERTY(bool temImagem READ temImagem NOTIFY temImagemChanged)
public:
    explicit ProdutoImagemStore(QObject* parent = nullptr) : QObject(parent) {}

    QString urlImagemPrincipal() const { return m_url.value_or(QString()); }
    std::optional<QString> urlImagemPrincipalValue() const { return m_url; }
    void setUrlImagemPrincipal(const std::optional<QString>& v);
    QByteArray imagem() const { return m_imagem.value_or(QByteArray()); }
    std::optional<QByteArray> imagemValue() const { return m_imagem; }
    void setImagem(const std::optional<QByteArray>& v);
    QString dataUrl() const;
    // Bytes or an address: something to show.
    bool temImagem() const;

    ProdutoImagemModel toModel() const;

Q_SIGNALS:
    void urlImagemPrincipalChanged();
    void imagemChanged();
    void temImagemChanged();

private:
    std::optional<QString> m_url;
    std::optional<QByteArray> m_imagem;
    // Encoded on first read: the view reads it more than once per product.
    mutable std::optional<QString> m_dataUrl;
};

// Observable twin of a product. Made from a model and never edited afterwards.
class ProdutoStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ProdutoStoreFactory")
    Q_PROPERTY(ProdutoImagemStore* imagem READ imagem CONSTANT)
    Q_PROPERTY(QString descricao READ descricao NOTIFY descricaoChanged)
    Q_PROPERTY(double preco READ preco NOTIFY precoChanged)
    Q_PROPERTY(QString codigoBarra READ codigoBarra NOTIFY codigoBarraChanged)
    Q_PROPERTY(QString unidade READ unidade CONSTANT)
    // From a scanned GS1 2D code: the batch, and the expiry as "dd/mm/aaaa"; "" without.
    Q_PROPERTY(QString lote READ lote CONSTANT)
    Q_PROPERTY(QString validade READ validade CONSTANT)
    Q_PROPERTY(QString consumirAte READ consumirAte CONSTANT)
    // From a scale's label: the total printed on it ("R$ 18,90") and the weight ("0,742 kg",
    // printed or worked out from the total); "" without.
    Q_PROPERTY(QString totalEtiqueta READ totalEtiqueta CONSTANT)
    Q_PROPERTY(QString pesoEtiqueta READ pesoEtiqueta CONSTANT)
public:
    explicit ProdutoStore(QObject* parent = nullptr);

    ProdutoImagemStore* imagem() const { return m_imagem; }
    QString descricao() const { return m_descricao; }
    void setDescricao(const QString& v);
    double preco() const { return m_preco; }
    void setPreco(double v);
    QString codigoBarra() const { return m_codigoBarra; }
    void setCodigoBarra(const QString& v);
    QString unidade() const { return m_unidade; }
    void setUnidade(const QString& v) { m_unidade = v; }
    QString lote() const { return m_lote.value_or(QString()); }
    void setLote(const std::optional<QString>& v) { m_lote = v; }
    QString validade() const;
    void setValidade(const std::optional<QDate>& v) { m_validade = v; }
    QString consumirAte() const;
    void setConsumirAte(const std::optional<QDate>& v) { m_consumirAte = v; }
    QString totalEtiqueta() const;
    void setTotalEtiqueta(const std::optional<double>& v) { m_totalEtiqueta = v; }
    QString pesoEtiqueta() const;
    void setPesoEtiquetaKg(const std::optional<double>& v) { m_pesoEtiquetaKg = v; }

    ProdutoModel toModel() const;

Q_SIGNALS:
    void descricaoChanged();
    void precoChanged();
    void codigoBarraChanged();

private:
    ProdutoImagemStore* m_imagem;
    QString m_descricao;
    double m_preco = 0;
    QString m_codigoBarra;
    QString m_unidade;
    std::optional<QString> m_lote;
    std::optional<QDate> m_validade;
    std::optional<QDate> m_consumirAte;
    std::optional<double> m_totalEtiqueta;
    std::optional<double> m_pesoEtiquetaKg;
};

namespace ProdutoImagemStoreFactory {
ProdutoImagemStore* fromModel(const ProdutoImagemModel& model, QObject* parent = nullptr);
}

namespace ProdutoStoreFactory {
ProdutoStore* fromModel(const ProdutoModel& model, QObject* parent = nullptr);
}
