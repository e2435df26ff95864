#pragma once

#include "produto/produto_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

// Observable twin of a product. Made from a model and never edited afterwards.
class ProdutoStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ProdutoStoreFactory")
    Q_PROPERTY(ProdutoImagemModel imagem READ imagem CONSTANT)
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

    const ProdutoImagemModel& imagem() const { return m_imagem; }
    void setImagem(const ProdutoImagemModel& v) { m_imagem = v; }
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
    ProdutoImagemModel m_imagem;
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

namespace ProdutoStoreFactory {
ProdutoStore* fromModel(const ProdutoModel& model, QObject* parent = nullptr);
}
