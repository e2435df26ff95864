#pragma once

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

// Where the picture picker of the customisation screen looks: the folder it opens in (the
// last one a picture was taken from, while it exists; otherwise the user's pictures
// folder), and the shortcuts beside the folder path (pictures, home, downloads and every
// removable drive, where staff bring banners on a pen drive).
// A mounted volume, as the picker judges whether to offer it as a drive.
struct UnidadeMontada {
    QString raiz;                       // where it is mounted
    QString rotulo;                     // the volume's label, empty when it has none
    QByteArray tipo;                    // the file system ("vfat", "ext4", "tmpfs", ...)
    bool dispositivoRemovivel = false;  // its disk says it is removable
};

// The drives a person plugs in, named for them: on Linux what is mounted for a user
// (/media/<user>/..., /run/media/<user>/...) and, under /mnt, only a removable disk's volume;
// never a system or virtual file system. A drive is called by its label, else "Pen drive"
// ("Pen drive 2", ... when there are more without one). Windows offers every ready drive
// other than the system's, by its label too.
QVariantList atalhosDeUnidades(const QList<UnidadeMontada>& unidades);

class PastasDeImagens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl inicial READ inicial CONSTANT)
    // [{ nome, pasta }], in the order shown.
    Q_PROPERTY(QVariantList atalhos READ atalhos NOTIFY atalhosChanged)
public:
    explicit PastasDeImagens(QObject* parent = nullptr);

    QUrl inicial() const;
    QVariantList atalhos() const { return m_atalhos; }

    // The picture was taken from this folder: the next opening starts there.
    Q_INVOKABLE void lembrar(const QUrl& pasta);
    // The folder above, or an empty URL at the top of a drive.
    Q_INVOKABLE QUrl acima(const QUrl& pasta) const;
    // The folder as its owner knows it ("/home/loja/Imagens", "E:\\Banners").
    Q_INVOKABLE QString caminho(const QUrl& pasta) const;
    // The folder of a file.
    Q_INVOKABLE QUrl pastaDe(const QUrl& arquivo) const;
    // Reads the drives again (a pen drive plugged in while the picker is open).
    Q_INVOKABLE void atualizarAtalhos();

    // Where the last folder is kept: preferencias.ini in the data folder, which the
    // kiosk may always write (a service user may have no home of its own).
    static QString arquivoDePreferencias();

Q_SIGNALS:
    void atalhosChanged();

private:
    QVariantList m_atalhos;
};
