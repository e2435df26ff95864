#pragma once

#include "app/navegador.h"

#include <QtQml/qqmlregistration.h>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <memory>

class AppController;
class AutenticacaoController;
class CodigoNaoEncontradoRepositoryLocal;
class ColetaDadosUtils;
class ConfiguracaoController;
class CustomizacaoController;
class CustomizacaoService;
class CodigosNaoEncontradosController;
class DiagnosticoController;
class EmpresaVinculadaController;
class EscolhaDoHub;
class HomeController;
class ICodigoNaoEncontradoRepositoryLocal;
class ICustomizacaoService;
class IDialogs;
class IVinculacaoService;
class IImagemService;
class IProdutoService;
class ImagemWidgetController;
class QNetworkAccessManager;
class QQmlComponent;
class QQuickItem;
class RecortarImagemController;
class SecoesDeConfiguracao;
class SplashController;
class VinculacaoController;
class VinculacaoRecebida;
class VinculacaoService;
class VozDoSistema;

// The product lookups of a price-check screen, on a price source of its own: counted for
// the health model, the codes no source knew kept in `naoEncontrados`, scale labels read
// with the layout of `app`'s customisation in memory (from the file while `app` has not
// read it; none when it cannot be read).
std::shared_ptr<IProdutoService> criarProdutoService(
    std::shared_ptr<IVinculacaoService> vinculacao,
    std::shared_ptr<ICustomizacaoService> customizacao,
    std::shared_ptr<ICodigoNaoEncontradoRepositoryLocal> naoEncontrados, AppController* app);

// The running kiosk's objects, each built once here after the local database has opened:
// the repositories and services, the network access, the dialogs, the voice, the
// application controller and the navigator. Each screen gets its controller from the typed
// factory of its own; the window's stack builds the screen the navigator opens through
// criarTela.
class Kiosk : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made at start-up")
    // The QML type needs criarTela's item type whole; only the generated code includes it,
    // so that users of this header need not build against Qt Quick.
    Q_MOC_INCLUDE(<QQuickItem>)
    Q_PROPERTY(Navegador* navegador READ navegador CONSTANT)
public:
    // What a test puts in place of the kiosk's own for the controllers it builds.
    struct Substitutos {
        std::shared_ptr<INavigator> navigator;
        std::shared_ptr<IDialogs> dialogs;
    };

    explicit Kiosk(Substitutos substitutos = {}, QObject* parent = nullptr);
    ~Kiosk() override;

    Navegador* navegador() const { return m_navegador.get(); }
    AppController* app() const { return m_app; }

    // The first screen, after the pairing check.
    Q_INVOKABLE void iniciar();

    // The screen of `tela` inside `pagina`, handed its controllers (owned by the screen);
    // null, with the reason printed, when it cannot be built.
    Q_INVOKABLE QQuickItem* criarTela(TelaAberta* tela, QQuickItem* pagina);

    SplashController* criarSplashController(QObject* dono);
    VinculacaoController* criarVinculacaoController(QObject* dono);
    HomeController* criarHomeController(QObject* dono);
    AutenticacaoController* criarAutenticacaoController(QObject* dono);
    ConfiguracaoController* criarConfiguracaoController(QObject* dono);
    RecortarImagemController* criarRecortarImagemController(QObject* dono);
    CustomizacaoController* criarCustomizacaoController(QObject* dono);
    ImagemWidgetController* criarImagemWidgetController(QObject* dono);
    EmpresaVinculadaController* criarEmpresaVinculadaController(QObject* dono);
    CodigosNaoEncontradosController* criarCodigosNaoEncontradosController(QObject* dono);
    DiagnosticoController* criarDiagnosticoController(QObject* dono);

private:
    std::shared_ptr<VinculacaoService> m_vinculacao;
    std::shared_ptr<CustomizacaoService> m_customizacao;
    std::shared_ptr<IImagemService> m_imagens;
    std::shared_ptr<CodigoNaoEncontradoRepositoryLocal> m_codigosNaoEncontrados;
    std::shared_ptr<ColetaDadosUtils> m_coleta;
    QNetworkAccessManager* m_rede;
    std::shared_ptr<IDialogs> m_dialogs;
    VozDoSistema* m_voz;
    AppController* m_app;
    std::shared_ptr<Navegador> m_navegador;
    // What the controllers are handed: the navigator above, unless a test gave its own.
    std::shared_ptr<INavigator> m_navigator;
    // Where the pairing screen's pushed pairing goes: the pairing service, then the start.
    std::shared_ptr<VinculacaoRecebida> m_vinculacaoRecebida;
    SecoesDeConfiguracao* m_secoes;
    QHash<QUrl, QPointer<QQmlComponent>> m_componentes;
};
