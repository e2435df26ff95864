/*
 * Gives QML live objects for values that otherwise travel as plain records. Each store is filled
 * from a record by its factory, read and edited through properties, and copied back out by
 * toModel(); saving that copy is up to the caller. QML knows the types by name but cannot create
 * them, so instances come from C++. A factory's parent argument becomes the QObject parent, which
 * then deletes the store; without one, the store has no parent to delete it.
 */
#pragma once

#include "core/records.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

// Observable twins of the stored records that screens edit in place or bind to as they
// change (the pairing's server, the customisation every screen paints with, the banners
// being edited); every change notifies. Setters return early when nothing changed.

class VinculacaoStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by VinculacaoStoreFactory")
    Q_PROPERTY(BaseModel base READ base NOTIFY baseChanged)
    Q_PROPERTY(QString nomeAplicativo READ nomeAplicativo WRITE setNomeAplicativo NOTIFY
                   nomeAplicativoChanged)
    Q_PROPERTY(QString cpfCnpj READ cpfCnpj WRITE setCpfCnpj NOTIFY cpfCnpjChanged)
    Q_PROPERTY(QString nomeEmpresa READ nomeEmpresa WRITE setNomeEmpresa NOTIFY nomeEmpresaChanged)
    Q_PROPERTY(qint64 idCliente READ idCliente WRITE setIdCliente NOTIFY idClienteChanged)
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY hostChanged)
    Q_PROPERTY(QString porta READ porta WRITE setPorta NOTIFY portaChanged)
    Q_PROPERTY(AplicativoEnumNs::AplicativoEnum aplicativo READ aplicativo WRITE setAplicativo
                   NOTIFY aplicativoChanged)
    Q_PROPERTY(QString idVinculacaoAplicativo READ idVinculacaoAplicativo WRITE
                   setIdVinculacaoAplicativo NOTIFY idVinculacaoAplicativoChanged)
    Q_PROPERTY(QVariantMap detalhes READ detalhes WRITE setDetalhes NOTIFY detalhesChanged)
    Q_PROPERTY(
        bool servidorLocal READ servidorLocal WRITE setServidorLocal NOTIFY servidorLocalChanged)
    Q_PROPERTY(bool isMock READ isMock NOTIFY aplicativoChanged)
public:
    explicit VinculacaoStore(QObject* parent = nullptr);

    // QML can read base but not assign it, as the property has no WRITE; C++ replaces it through
    // setBase. The reference points at the live member, so it shows later changes and must not
    // outlive the store.
    const BaseModel& base() const { return m_base; }
    void setBase(const BaseModel& v);
    QString nomeAplicativo() const { return m_nomeAplicativo; }
    void setNomeAplicativo(const QString& v);
    QString cpfCnpj() const { return m_cpfCnpj; }
    void setCpfCnpj(const QString& v);
    QString nomeEmpresa() const { return m_nomeEmpresa; }
    void setNomeEmpresa(const QString& v);
    qint64 idCliente() const { return m_idCliente; }
    // QML handles this as a JavaScript number, which is exact for whole numbers up to 2^53.
    void setIdCliente(qint64 v);
    QString host() const { return m_host; }
    void setHost(const QString& v);
    QString porta() const { return m_porta; }
    void setPorta(const QString& v);
    AplicativoEnum aplicativo() const { return m_aplicativo; }
    void setAplicativo(AplicativoEnum v);
    QString idVinculacaoAplicativo() const { return m_idVinculacaoAplicativo; }
    void setIdVinculacaoAplicativo(const QString& v);
    QVariantMap detalhes() const { return m_detalhes; }
    void setDetalhes(const QVariantMap& v);
    bool servidorLocal() const { return m_servidorLocal; }
    void setServidorLocal(bool v);
    // Derived from aplicativo, which is why its property borrows aplicativoChanged. If it came to
    // depend on another field, bindings would go stale unless that field's change were signalled
    // too.
    bool isMock() const { return m_aplicativo == AplicativoEnum::lojaDemo; }

    // A snapshot: edits made to the store afterwards do not reach the returned record.
    VinculacaoModel toModel() const;

Q_SIGNALS:
    // The signals carry no value; a listener calls the getter for the current one.
    void baseChanged();
    void nomeAplicativoChanged();
    void cpfCnpjChanged();
    void nomeEmpresaChanged();
    void idClienteChanged();
    void hostChanged();
    void portaChanged();
    void aplicativoChanged();
    void idVinculacaoAplicativoChanged();
    void detalhesChanged();
    void servidorLocalChanged();

private:
    // What a store from novo() keeps; fromEntity replaces it with the record's own base.
    BaseModel m_base = BaseModel::novo();
    QString m_nomeAplicativo, m_cpfCnpj, m_nomeEmpresa;
    qint64 m_idCliente = 0;
    QString m_host, m_porta;
    // With this default isMock() is false until setAplicativo receives lojaDemo.
    AplicativoEnum m_aplicativo = AplicativoEnum::velto;
    QString m_idVinculacaoAplicativo;
    // Empty stands for "no details": toModel() then does not set the record's field.
    QVariantMap m_detalhes;
    bool m_servidorLocal = false;
};

namespace VinculacaoStoreFactory {
VinculacaoStore* novo(QObject* parent = nullptr);
// Host, port and details that the record lacks become empty values, since the properties have no
// way to show "none".
VinculacaoStore* fromEntity(const VinculacaoModel& model, QObject* parent = nullptr);
}  // namespace VinculacaoStoreFactory

// The four etiqueta properties are views of the single m_etiqueta, not fields of their own. A new
// label option needs its place in that struct, a property notified by etiquetaChanged, and a
// setter that goes through setEtiqueta.
class CustomizacaoStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CustomizacaoStoreFactory")
    Q_PROPERTY(BaseModel base READ base NOTIFY baseChanged)
    Q_PROPERTY(QColor corPrimaria READ corPrimaria WRITE setCorPrimaria NOTIFY corPrimariaChanged)
    Q_PROPERTY(
        QColor corSecundaria READ corSecundaria WRITE setCorSecundaria NOTIFY corSecundariaChanged)
    Q_PROPERTY(int tempoImagem READ tempoImagem WRITE setTempoImagem NOTIFY tempoImagemChanged)
    Q_PROPERTY(
        bool lerPrecoEmVoz READ lerPrecoEmVoz WRITE setLerPrecoEmVoz NOTIFY lerPrecoEmVozChanged)
    // The scale label layout: on/off, item code digits (4-6), value (0 total price, 1 weight
    // in kg), key (0 the item code, 1 the code with the value zeroed).
    Q_PROPERTY(bool etiquetaAtiva READ etiquetaAtiva WRITE setEtiquetaAtiva NOTIFY etiquetaChanged)
    Q_PROPERTY(int etiquetaDigitosCodigo READ etiquetaDigitosCodigo WRITE setEtiquetaDigitosCodigo
                   NOTIFY etiquetaChanged)
    Q_PROPERTY(int etiquetaValor READ etiquetaValor WRITE setEtiquetaValor NOTIFY etiquetaChanged)
    Q_PROPERTY(int etiquetaChave READ etiquetaChave WRITE setEtiquetaChave NOTIFY etiquetaChanged)
public:
    explicit CustomizacaoStore(QObject* parent = nullptr);

    const BaseModel& base() const { return m_base; }
    void setBase(const BaseModel& v);
    QColor corPrimaria() const { return m_corPrimaria; }
    void setCorPrimaria(const QColor& v);
    QColor corSecundaria() const { return m_corSecundaria; }
    void setCorSecundaria(const QColor& v);
    int tempoImagem() const { return m_tempoImagem; }
    void setTempoImagem(int v);
    bool lerPrecoEmVoz() const { return m_lerPrecoEmVoz; }
    void setLerPrecoEmVoz(bool v);
    // Refers to the live layout; copy it before changing a field, as the single-field setters do.
    const LayoutEtiquetaBalanca& etiqueta() const { return m_etiqueta; }
    // Replaces the whole layout with one signal at most, where four single-field calls could send
    // four.
    void setEtiqueta(const LayoutEtiquetaBalanca& v);
    bool etiquetaAtiva() const { return m_etiqueta.ativo; }
    void setEtiquetaAtiva(bool v);
    int etiquetaDigitosCodigo() const { return m_etiqueta.digitosCodigo; }
    // Outside 4 to 6 is ignored.
    void setEtiquetaDigitosCodigo(int v);
    // Exposes the enumerator's own number, while the setter maps 1 to pesoKg and the rest to
    // precoTotal. A value reads back as it was written only while precoTotal is 0 and pesoKg is 1.
    int etiquetaValor() const { return int(m_etiqueta.valor); }
    void setEtiquetaValor(int v);
    // The same tie holds here: codigoItem has to stay 0 and codigoValorZerado 1, or a control in
    // QML would show a different choice from the one it set.
    int etiquetaChave() const { return int(m_etiqueta.chave); }
    void setEtiquetaChave(int v);

    // Colours leave as whole numbers with alpha in the top byte, the form assign() reads.
    CustomizacaoModel toModel() const;
    // Takes over every value of another store (AppController keeps one store for life).
    void assign(const CustomizacaoModel& model);

Q_SIGNALS:
    void baseChanged();
    void corPrimariaChanged();
    void corSecundariaChanged();
    void tempoImagemChanged();
    void lerPrecoEmVozChanged();
    void etiquetaChanged();

private:
    BaseModel m_base = BaseModel::novo();
    // Read as alpha, red, green, blue: FF is opaque, then 66, 55 and 179. toModel() gives this
    // colour as 4282529715.
    QColor m_corPrimaria = QColor::fromRgba(0xFF4237B3);
    QColor m_corSecundaria = QColor::fromRgba(0xFFFFFFFF);
    int m_tempoImagem = 2;
    bool m_lerPrecoEmVoz = false;
    LayoutEtiquetaBalanca m_etiqueta;
};

namespace CustomizacaoStoreFactory {
CustomizacaoStore* novo(QObject* parent = nullptr);
// Goes through assign(), so a new store and a refreshed one read a record in the same way.
CustomizacaoStore* fromModel(const CustomizacaoModel& model, QObject* parent = nullptr);
}  // namespace CustomizacaoStoreFactory

// The bytes and the file path are independent: setting one neither loads nor clears the other. A
// listed banner can therefore have a path and empty bytes, and one being saved can have bytes and
// no path.
class ImagemStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ImagemStoreFactory")
    Q_PROPERTY(BaseModel base READ base NOTIFY baseChanged)
    // The picture while the crop screen saves it; a banner listed for showing carries none.
    Q_PROPERTY(QByteArray bytes READ bytes WRITE setBytes NOTIFY bytesChanged)
    // The picture's file, when known, and the same as a URL for an Image's source (an
    // asynchronous Image decodes a file on Qt Quick's own loader thread).
    Q_PROPERTY(QString arquivo READ arquivo WRITE setArquivo NOTIFY arquivoChanged)
    Q_PROPERTY(QUrl urlArquivo READ urlArquivo NOTIFY arquivoChanged)
    Q_PROPERTY(bool mostrarOpcaoDeletar READ mostrarOpcaoDeletar NOTIFY mostrarOpcaoDeletarChanged)
public:
    // Takes base and bytes by value and moves them into place; the path starts empty and is set
    // afterwards through setArquivo.
    ImagemStore(BaseModel base, QByteArray bytes, QObject* parent = nullptr);

    const BaseModel& base() const { return m_base; }
    void setBase(const BaseModel& v);
    // QByteArray shares its data until one side writes, so returning by value does not copy the
    // picture.
    QByteArray bytes() const { return m_bytes; }
    void setBytes(const QByteArray& v);
    QString arquivo() const { return m_arquivo; }
    void setArquivo(const QString& v);
    QUrl urlArquivo() const;
    bool mostrarOpcaoDeletar() const { return m_mostrarOpcaoDeletar; }
    // Called as a method from QML, because the property has no WRITE and an assignment to it would
    // fail. The result is the value passed in, so the call can stand inside an expression.
    Q_INVOKABLE bool setMostrarOpcaoDeletar(bool value);

    ImagemModel toModel() const;

Q_SIGNALS:
    void baseChanged();
    void bytesChanged();
    void arquivoChanged();
    void mostrarOpcaoDeletarChanged();

private:
    // The constructor's own initialiser takes precedence, so this default is not evaluated there.
    BaseModel m_base = BaseModel::novo();
    QByteArray m_bytes;
    // Empty means no known file, and urlArquivo() is then an empty URL.
    QString m_arquivo;
    // State of the screen, not of the record: toModel() leaves it out and a store from fromModel
    // starts with false.
    bool m_mostrarOpcaoDeletar = false;
};

namespace ImagemStoreFactory {
ImagemStore* novo(QObject* parent = nullptr);
ImagemStore* fromModel(const ImagemModel& model, QObject* parent = nullptr);
}  // namespace ImagemStoreFactory
