/*
 * Carries a product between the plain model and the QObjects that QML binds to. The factories fill
 * a store through its setters, some getters turn dates, totals and weights into display text, and
 * toModel() gives the raw values back. Setters that emit a signal ignore an equal value, so
 * bindings are not re-evaluated for nothing.
 */
#include "produto/produto_store.h"

#include "core/stores.h"
#include "core/text_utils.h"

#include <QLocale>

void ProdutoImagemStore::setUrlImagemPrincipal(const std::optional<QString>& v) {
    if (m_url == v)
        return;
    // Must be read before the assignment. The answer depends on both address and bytes, so adding
    // an address when bytes are already there does not emit temImagemChanged.
    const bool tinha = temImagem();
    m_url = v;
    Q_EMIT urlImagemPrincipalChanged();
    if (tinha != temImagem())
        Q_EMIT temImagemChanged();
}

void ProdutoImagemStore::setImagem(const std::optional<QByteArray>& v) {
    if (m_imagem == v)
        return;
    const bool tinha = temImagem();
    m_imagem = v;
    // Has to come before the signal: dataUrl also notifies through imagemChanged, and a binding
    // that reads it again at once would get the old picture.
    m_dataUrl.reset();
    Q_EMIT imagemChanged();
    if (tinha != temImagem())
        Q_EMIT temImagemChanged();
}

QString ProdutoImagemStore::dataUrl() const {
    // The optional tells "not encoded yet" from "no bytes"; the latter is cached as an empty
    // string.
    if (!m_dataUrl)
        m_dataUrl = m_imagem ? imageDataUrl(*m_imagem) : QString();
    return *m_dataUrl;
}

bool ProdutoImagemStore::temImagem() const {
    // Empty bytes or a blank address do not count as a picture.
    return (m_imagem && !m_imagem->isEmpty()) || (m_url && !m_url->trimmed().isEmpty());
}

ProdutoImagemModel ProdutoImagemStore::toModel() const {
    return ProdutoImagemModel{m_url, m_imagem};
}

ProdutoStore::ProdutoStore(QObject* parent)
    : QObject(parent), m_imagem(new ProdutoImagemStore(this)) {}

void ProdutoStore::setDescricao(const QString& v) {
    if (m_descricao == v)
        return;
    m_descricao = v;
    Q_EMIT descricaoChanged();
}

void ProdutoStore::setPreco(double v) {
    // A new store already holds 0, so setting 0 emits nothing.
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
    // The Brazilian format is fixed, whatever the machine's locale: 1.5 becomes "1,500 kg".
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(*m_pesoEtiquetaKg, 'f', 3) +
           QStringLiteral(" kg");
}

ProdutoModel ProdutoStore::toModel() const {
    ProdutoModel m;
    m.imagem = m_imagem->toModel();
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

namespace ProdutoImagemStoreFactory {
ProdutoImagemStore* fromModel(const ProdutoImagemModel& model, QObject* parent) {
    auto* store = new ProdutoImagemStore(parent);
    store->setUrlImagemPrincipal(model.urlImagemPrincipal);
    store->setImagem(model.bytesImagemPrincipal);
    return store;
}
}  // namespace ProdutoImagemStoreFactory

namespace ProdutoStoreFactory {
ProdutoStore* fromModel(const ProdutoModel& model, QObject* parent) {
    // With a null parent, no QObject owns the store, and its lifetime is up to the caller.
    auto* store = new ProdutoStore(parent);
    store->imagem()->setUrlImagemPrincipal(model.imagem.urlImagemPrincipal);
    store->imagem()->setImagem(model.imagem.bytesImagemPrincipal);
    store->setDescricao(model.descricao);
    store->setPreco(model.preco);
    store->setCodigoBarra(model.codigoBarra);
    // This property and those set below are CONSTANT in QML and emit nothing, so they must be in
    // place before a view reads the store.
    store->setUnidade(model.unidade);
    store->setLote(model.lote);
    store->setValidade(model.validade);
    store->setConsumirAte(model.consumirAte);
    store->setTotalEtiqueta(model.totalEtiqueta);
    store->setPesoEtiquetaKg(model.pesoEtiquetaKg);
    return store;
}
}  // namespace ProdutoStoreFactory
