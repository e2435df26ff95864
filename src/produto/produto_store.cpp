/*
 * Holds one product as an observable object and converts it from and to ProdutoModel. The optional
 * values are kept raw and formatted only when read, so toModel gives back what fromModel stored. A
 * field added to the model has to be copied in both functions, or it is lost on the way.
 */
#include "produto/produto_store.h"

#include "core/text_utils.h"

#include <QLocale>

ProdutoStore::ProdutoStore(QObject* parent) : QObject(parent) {}

void ProdutoStore::setDescricao(const QString& v) {
    if (m_descricao == v)
        return;
    m_descricao = v;
    Q_EMIT descricaoChanged();
}

// The comparison is exact: going from 0.3 to 0.1 + 0.2 counts as a change and emits the signal.
void ProdutoStore::setPreco(double v) {
    if (m_preco == v)
        return;
    m_preco = v;
    Q_EMIT precoChanged();
}

void ProdutoStore::setCodigoBarra(const QString& v) {
    if (m_codigoBarra == v)
        return;
    m_codigoBarra = v;
    Q_EMIT codigoBarraChanged();
}

QString ProdutoStore::validade() const {
    return m_validade ? m_validade->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString ProdutoStore::consumirAte() const {
    return m_consumirAte ? m_consumirAte->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString ProdutoStore::totalEtiqueta() const {
    return m_totalEtiqueta ? money(*m_totalEtiqueta) : QString();
}

QString ProdutoStore::pesoEtiqueta() const {
    if (!m_pesoEtiquetaKg)
        return QString();
    // The Brazilian format is fixed, whatever the system's locale: 1.25 becomes "1,250 kg" and
    // 0.3456 becomes "0,346 kg". A weight of zero is still shown, as "0,000 kg".
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(*m_pesoEtiquetaKg, 'f', 3) +
           QStringLiteral(" kg");
}

ProdutoModel ProdutoStore::toModel() const {
    ProdutoModel m;
    m.imagem = m_imagem;
    m.descricao = m_descricao;
    m.preco = m_preco;
    m.codigoBarra = m_codigoBarra;
    m.unidade = m_unidade;
    m.lote = m_lote;
    m.validade = m_validade;
    m.consumirAte = m_consumirAte;
    m.totalEtiqueta = m_totalEtiqueta;
    m.pesoEtiquetaKg = m_pesoEtiquetaKg;
    return m;
}

namespace ProdutoStoreFactory {
// With a null parent the caller owns the returned store and must delete it.
ProdutoStore* fromModel(const ProdutoModel& model, QObject* parent) {
    auto* store = new ProdutoStore(parent);
    store->setImagem(model.imagem);
    store->setDescricao(model.descricao);
    store->setPreco(model.preco);
    store->setCodigoBarra(model.codigoBarra);
    store->setUnidade(model.unidade);
    store->setLote(model.lote);
    store->setValidade(model.validade);
    store->setConsumirAte(model.consumirAte);
    store->setTotalEtiqueta(model.totalEtiqueta);
    store->setPesoEtiquetaKg(model.pesoEtiquetaKg);
    return store;
}
}  // namespace ProdutoStoreFactory
