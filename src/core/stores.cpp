/*
 * Moves values between plain records and the objects that screens bind to. On the way in, a
 * factory creates a store and runs the record through the setters; on the way out, toModel()
 * copies the members into a new record. The setters share one pattern: compare, assign, then
 * signal. The label's single-field setters go through setEtiqueta, so that comparison and its
 * signal live in one place.
 */
#include "core/stores.h"

// The signal goes out after the assignment, so a listener that reads the property back gets the
// new value. Type is the whole parameter type, reference included, and the member's type needs an
// operator==.
#define TARVIO_SETTER(Class, setter, member, signal, Type) \
    void Class::setter(Type v) {                           \
        if (member == v)                                   \
            return;                                        \
        member = v;                                        \
        Q_EMIT signal();                                   \
    }

VinculacaoStore::VinculacaoStore(QObject* parent) : QObject(parent) {}

TARVIO_SETTER(VinculacaoStore, setBase, m_base, baseChanged, const BaseModel&)
TARVIO_SETTER(VinculacaoStore, setNomeAplicativo, m_nomeAplicativo, nomeAplicativoChanged,
              const QString&)
TARVIO_SETTER(VinculacaoStore, setCpfCnpj, m_cpfCnpj, cpfCnpjChanged, const QString&)
TARVIO_SETTER(VinculacaoStore, setNomeEmpresa, m_nomeEmpresa, nomeEmpresaChanged, const QString&)
TARVIO_SETTER(VinculacaoStore, setIdCliente, m_idCliente, idClienteChanged, qint64)
TARVIO_SETTER(VinculacaoStore, setHost, m_host, hostChanged, const QString&)
TARVIO_SETTER(VinculacaoStore, setPorta, m_porta, portaChanged, const QString&)
TARVIO_SETTER(VinculacaoStore, setAplicativo, m_aplicativo, aplicativoChanged, AplicativoEnum)
TARVIO_SETTER(VinculacaoStore, setIdVinculacaoAplicativo, m_idVinculacaoAplicativo,
              idVinculacaoAplicativoChanged, const QString&)
TARVIO_SETTER(VinculacaoStore, setDetalhes, m_detalhes, detalhesChanged, const QVariantMap&)
TARVIO_SETTER(VinculacaoStore, setServidorLocal, m_servidorLocal, servidorLocalChanged, bool)

VinculacaoModel VinculacaoStore::toModel() const {
    VinculacaoModel m;
    m.base = m_base;
    DadosAplicativo& d = m.dadosAplicativo;
    d.idVinculacaoAplicativo = m_idVinculacaoAplicativo;
    d.cpfCnpj = m_cpfCnpj;
    d.nomeEmpresa = m_nomeEmpresa;
    d.idCliente = m_idCliente;
    d.aplicativo = m_aplicativo;
    // Host and port are copied even when empty, unlike detalhes below: a record that had none
    // comes back from fromEntity and toModel with empty text.
    d.host = m_host;
    d.porta = m_porta;
    // An empty map leaves the record's field at its default, because fromEntity reads "no details"
    // as an empty map and the store cannot tell the two apart.
    if (!m_detalhes.isEmpty())
        d.detalhes = m_detalhes;
    m.nomeAplicativo = m_nomeAplicativo;
    m.servidorLocal = m_servidorLocal;
    return m;
}

namespace VinculacaoStoreFactory {
VinculacaoStore* novo(QObject* parent) {
    return new VinculacaoStore(parent);
}

VinculacaoStore* fromEntity(const VinculacaoModel& model, QObject* parent) {
    auto* s = new VinculacaoStore(parent);
    const DadosAplicativo& d = model.dadosAplicativo;
    // Nobody can be connected to the new store yet, so the signals these setters emit reach no
    // listener.
    s->setBase(model.base);
    s->setNomeAplicativo(model.nomeAplicativo);
    s->setCpfCnpj(d.cpfCnpj);
    s->setNomeEmpresa(d.nomeEmpresa);
    s->setIdCliente(d.idCliente);
    s->setHost(d.host.value_or(QString()));
    s->setPorta(d.porta.value_or(QString()));
    s->setAplicativo(d.aplicativo);
    s->setIdVinculacaoAplicativo(d.idVinculacaoAplicativo);
    s->setDetalhes(d.detalhes.value_or(QVariantMap()));
    s->setServidorLocal(model.servidorLocal);
    return s;
}
}  // namespace VinculacaoStoreFactory

CustomizacaoStore::CustomizacaoStore(QObject* parent) : QObject(parent) {}

TARVIO_SETTER(CustomizacaoStore, setBase, m_base, baseChanged, const BaseModel&)
TARVIO_SETTER(CustomizacaoStore, setCorPrimaria, m_corPrimaria, corPrimariaChanged, const QColor&)
TARVIO_SETTER(CustomizacaoStore, setCorSecundaria, m_corSecundaria, corSecundariaChanged,
              const QColor&)
TARVIO_SETTER(CustomizacaoStore, setTempoImagem, m_tempoImagem, tempoImagemChanged, int)
TARVIO_SETTER(CustomizacaoStore, setLerPrecoEmVoz, m_lerPrecoEmVoz, lerPrecoEmVozChanged, bool)

void CustomizacaoStore::setEtiqueta(const LayoutEtiquetaBalanca& v) {
    // One signal serves all four label properties, so changing one field makes the bindings on the
    // other three read again too.
    if (m_etiqueta == v)
        return;
    m_etiqueta = v;
    Q_EMIT etiquetaChanged();
}

void CustomizacaoStore::setEtiquetaAtiva(bool v) {
    // Works on a copy: changing m_etiqueta in place would make the comparison in setEtiqueta find
    // equal values and skip the signal.
    LayoutEtiquetaBalanca e = m_etiqueta;
    e.ativo = v;
    setEtiqueta(e);
}

void CustomizacaoStore::setEtiquetaDigitosCodigo(int v) {
    // 3 or 7 returns here with no signal, and the previous digit count stays.
    if (v < 4 || v > 6)
        return;
    LayoutEtiquetaBalanca e = m_etiqueta;
    e.digitosCodigo = v;
    setEtiqueta(e);
}

void CustomizacaoStore::setEtiquetaValor(int v) {
    LayoutEtiquetaBalanca e = m_etiqueta;
    // Any number other than 1 selects the total price, so 0 and 7 give the same layout.
    e.valor =
        v == 1 ? LayoutEtiquetaBalanca::Valor::pesoKg : LayoutEtiquetaBalanca::Valor::precoTotal;
    setEtiqueta(e);
}

void CustomizacaoStore::setEtiquetaChave(int v) {
    LayoutEtiquetaBalanca e = m_etiqueta;
    e.chave = v == 1 ? LayoutEtiquetaBalanca::Chave::codigoValorZerado
                     : LayoutEtiquetaBalanca::Chave::codigoItem;
    setEtiqueta(e);
}

CustomizacaoModel CustomizacaoStore::toModel() const {
    CustomizacaoModel m;
    m.base = m_base;
    // rgba() is an unsigned 32-bit 0xAARRGGBB, so widening it keeps it positive: opaque white is
    // stored as 4294967295, not -1.
    m.corPrimaria = qint64(m_corPrimaria.rgba());
    m.corSecundaria = qint64(m_corSecundaria.rgba());
    m.tempoImagem = m_tempoImagem;
    m.lerPrecoEmVoz = m_lerPrecoEmVoz;
    m.etiqueta = m_etiqueta;
    return m;
}

// Signals go out one by one as the fields change, so a listener on the first colour may still read
// the old second one. Equal fields stay silent.
void CustomizacaoStore::assign(const CustomizacaoModel& model) {
    setBase(model.base);
    // The cast keeps the low 32 bits, so 4294967295 and -1 both read as opaque white. fromRgba
    // keeps the alpha byte, which the QColor constructor taking a QRgb ignores.
    setCorPrimaria(QColor::fromRgba(QRgb(quint32(model.corPrimaria))));
    setCorSecundaria(QColor::fromRgba(QRgb(quint32(model.corSecundaria))));
    setTempoImagem(model.tempoImagem);
    setLerPrecoEmVoz(model.lerPrecoEmVoz);
    setEtiqueta(model.etiqueta);
}

namespace CustomizacaoStoreFactory {
CustomizacaoStore* novo(QObject* parent) {
    return new CustomizacaoStore(parent);
}
CustomizacaoStore* fromModel(const CustomizacaoModel& model, QObject* parent) {
    auto* s = new CustomizacaoStore(parent);
    s->assign(model);
    return s;
}
}  // namespace CustomizacaoStoreFactory

ImagemStore::ImagemStore(BaseModel base, QByteArray bytes, QObject* parent)
    : QObject(parent), m_base(std::move(base)), m_bytes(std::move(bytes)) {}

TARVIO_SETTER(ImagemStore, setBase, m_base, baseChanged, const BaseModel&)
TARVIO_SETTER(ImagemStore, setBytes, m_bytes, bytesChanged, const QByteArray&)
TARVIO_SETTER(ImagemStore, setArquivo, m_arquivo, arquivoChanged, const QString&)

QUrl ImagemStore::urlArquivo() const {
    return m_arquivo.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_arquivo);
}

bool ImagemStore::setMostrarOpcaoDeletar(bool value) {
    if (m_mostrarOpcaoDeletar != value) {
        m_mostrarOpcaoDeletar = value;
        Q_EMIT mostrarOpcaoDeletarChanged();
    }
    // Hands back the requested value whether or not it changed anything.
    return value;
}

ImagemModel ImagemStore::toModel() const {
    // The last field stays empty: the path that fromModel put in m_arquivo does not travel back
    // with the record.
    return ImagemModel{m_base, m_bytes, QString()};
}

namespace ImagemStoreFactory {
ImagemStore* novo(QObject* parent) {
    // Placeholder bytes: the crop screen puts the real picture in before saving.
    return new ImagemStore(BaseModel::novo(), QByteArray(), parent);
}
ImagemStore* fromModel(const ImagemModel& model, QObject* parent) {
    auto* store = new ImagemStore(model.base, model.bytes, parent);
    store->setArquivo(model.imagePath);
    return store;
}
}  // namespace ImagemStoreFactory
