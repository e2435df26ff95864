#pragma once

#include "core/imagem_repository_local.h"
#include "core/stores.h"
#include "ui/idialogs.h"
#include "ui/navigator.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QUrl>
#include <memory>

// The banner list of the customisation screen: adding (through the crop screen) and
// deleting banners, and which tile shows its delete button.
class ImagemWidgetController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the kiosk")
    // The tiles, in the order the banners were stored; read-only to the screen.
    Q_PROPERTY(QQmlListProperty<ImagemStore> imagens READ imagensLista NOTIFY imagensChanged)
    Q_PROPERTY(bool temImagens READ temImagens NOTIFY imagensChanged)
    // A chosen file is being read and checked.
    Q_PROPERTY(bool lendoArquivo READ lendoArquivo NOTIFY lendoArquivoChanged)
public:
    ImagemWidgetController(std::shared_ptr<IImagemService> service,
                           std::shared_ptr<INavigator> navigator, std::shared_ptr<IDialogs> dialogs,
                           QObject* parent = nullptr);

    const QList<ImagemStore*>& imagens() const { return m_imagens; }
    QQmlListProperty<ImagemStore> imagensLista();
    bool temImagens() const { return !m_imagens.isEmpty(); }
    bool lendoArquivo() const { return m_lendoArquivo; }

    // Appends the stored banners, by their files only: each tile's picture is read and
    // decoded off the UI thread as it shows.
    QCoro::Task<> iniciarAsync();
    // Deletes the banner (row and file) and drops it from the list; on failure it stays.
    QCoro::Task<> excluirSemAviso(ImagemStore* imagem);
    // Deletes one after the other; the first failure stops the run.
    QCoro::Task<> excluirTodasSemAviso();
    // Reads the chosen file, has it cropped and appends the new banner.
    QCoro::Task<> adicionarAsync(QUrl arquivo);
    QCoro::Task<> excluirAsync(ImagemStore* imagem);
    QCoro::Task<> excluirTodasAsync();

    Q_INVOKABLE void iniciar();
    Q_INVOKABLE void adicionar(const QUrl& arquivo);
    Q_INVOKABLE void excluir(ImagemStore* imagem);
    Q_INVOKABLE void excluirTodas();
    // A tap moves the delete button to the tapped tile.
    Q_INVOKABLE void selecionar(ImagemStore* imagem);
    // The file picker could not be opened (`causa` says why): shown in the error dialog.
    Q_INVOKABLE void seletorIndisponivel(const QString& causa);

Q_SIGNALS:
    void imagensChanged();
    void lendoArquivoChanged();

private:
    void setLendoArquivo(bool v);

    std::shared_ptr<IImagemService> m_service;
    std::shared_ptr<INavigator> m_navigator;
    std::shared_ptr<IDialogs> m_dialogs;
    DialogoDaTela m_dialogo;
    QList<ImagemStore*> m_imagens;
    bool m_lendoArquivo = false;
};
