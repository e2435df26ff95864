#pragma once

#include "coleta/coleta_dados_utils.h"
#include "core/imagem_repository_local.h"
#include "core/stores.h"
#include "core/vinculacao_repository_local.h"
#include "home/dialogo_de_erro.h"
#include "home/home_service.h"
#include "home/leitor_de_teclas.h"
#include "home/reachability_watcher.h"
#include "home/vinculacao_watcher.h"
#include "produto/produto_service.h"
#include "produto/produto_store.h"
#include "ui/idialogs.h"
#include "ui/navigator.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroQmlTask>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QTimer>
#include <functional>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcHome)

// How long things stay on the price-check screen. Tests shorten them.
struct HomeTimings {
    int produtoMs = 5000;      // a found product is shown at least this long
    int verificacaoMs = 5000;  // period of the check that hides it (so < 2x in all)
    int mensagemMs = 3000;     // the not-found notice
    int erroMs = 8000;         // the error dialog closes by itself: nobody stands at a kiosk
};

// The price-check screen's state: banners, the pairing, the product on show, the
// not-found notice and the internet status. One per opening of the screen.
class HomeController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the kiosk")
    Q_PROPERTY(QString mensagem READ mensagem NOTIFY mensagemChanged)
    Q_PROPERTY(bool mostrarMensagem READ mostrarMensagem NOTIFY mensagemChanged)
    Q_PROPERTY(QQmlListProperty<ImagemStore> imagens READ imagensList NOTIFY imagensChanged)
    Q_PROPERTY(int quantidadeImagens READ quantidadeImagens NOTIFY imagensChanged)
    Q_PROPERTY(ProdutoStore* produto READ produto NOTIFY produtoChanged)
    Q_PROPERTY(bool mostrarProduto READ mostrarProduto NOTIFY mostrarProdutoChanged)
    Q_PROPERTY(VinculacaoStore* vinculacao READ vinculacao NOTIFY vinculacaoChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The error dialog of this screen is open (it leaves the keyboard to the scanner).
    Q_PROPERTY(bool erroAberto READ erroAberto NOTIFY erroAbertoChanged)
    // What the scanner has typed since its last Enter.
    Q_PROPERTY(QString codigoLido READ codigoLido NOTIFY codigoLidoChanged)
public:
    HomeController(std::shared_ptr<IVinculacaoService> vinculacaoService,
                   std::shared_ptr<IHomeService> homeService,
                   std::shared_ptr<IImagemService> imagemService,
                   std::shared_ptr<IProdutoService> produtoService,
                   std::shared_ptr<INavigator> navigator, std::shared_ptr<IDialogs> dialogs,
                   std::shared_ptr<ColetaDadosUtils> coleta, ReachabilityWatcher* reachability,
                   HomeTimings timings = {}, QObject* parent = nullptr);
    ~HomeController() override;

    QString mensagem() const { return m_mensagem; }
    bool mostrarMensagem() const { return !m_mensagem.isEmpty(); }
    QList<ImagemStore*> imagens() const { return m_imagens; }
    QQmlListProperty<ImagemStore> imagensList();
    int quantidadeImagens() const { return int(m_imagens.size()); }
    ProdutoStore* produto() const { return m_produto; }
    bool mostrarProduto() const { return m_mostrarProduto; }
    VinculacaoStore* vinculacao() const { return m_vinculacao; }
    bool isConnected() const { return m_isConnected; }
    bool loading() const { return m_loading; }
    bool erroAberto() const { return m_erro->aberto(); }
    QString codigoLido() const { return m_leitor.codigo(); }
    // The periodic check that hides a product is running.
    bool monitorandoProduto() const { return m_produtoTimer.isActive(); }
    bool monitorandoConexao() const;

    // Banners, the pairing (read twice: the second read catches a pairing removed in the
    // meantime), then the monitors. Fails with the first failure; loading ends either way.
    QCoro::Task<> carregarAsync();
    // Looks the barcode up and publishes the answer; a failure goes to the error dialog,
    // state untouched, and the task completes once the dialog has closed. Lookups may
    // overlap: each answer is published unless the answer to a later lookup is already
    // out, and then it is dropped (a failure too, quietly). A lookup closes the error
    // dialog of an earlier one, and so does a published answer.
    QCoro::Task<> buscarProduto(QString codigoBarra);
    void setProduto(ProdutoStore* produto);
    void setLoading(bool value);
    void mensagemDialog();
    // The long press: the local server check, then the settings on top; a failure of
    // either goes to the error dialog.
    QCoro::Task<> abrirConfiguracoesAsync();

    // For the screen.
    // The screen has opened: starts carregarAsync() without waiting (a failure is printed) and
    // tells how to leave full screen.
    Q_INVOKABLE void carregar();
    // A price as the screen shows it: "R$ 1.234,50".
    Q_INVOKABLE QString money(double value) const;
    // A key pressed on the screen: Escape closes the error dialog, any other key goes to
    // the scanner's reader, and a code ended by Enter is looked up without waiting. False
    // for a key the screen leaves to others (F11 and the keys without a character).
    Q_INVOKABLE bool tecla(int key, int modifiers, const QString& text);
    // Escape on the screen: the error dialog closes.
    Q_INVOKABLE void fecharErro();
    // The demonstration field: its text looked up as a scanned code.
    Q_INVOKABLE void buscarProdutoDigitado(const QString& codigoBarra);
    // Long press: the local server check, then the settings password screen on top.
    Q_INVOKABLE QCoro::QmlTask abrirConfiguracoes();
    // "Configurações" of the demonstration pairing: straight to the settings.
    Q_INVOKABLE void irParaConfiguracoes();
    // The screen is going away: ends the monitors and the unpairing watch.
    Q_INVOKABLE void dispose();

Q_SIGNALS:
    void mensagemChanged();
    void imagensChanged();
    void produtoChanged();
    void mostrarProdutoChanged();
    void vinculacaoChanged();
    void isConnectedChanged();
    void loadingChanged();
    void erroAbertoChanged();
    void codigoLidoChanged();

private:
    QCoro::Task<> validarVinculacao();
    void monitorarConexao();
    void monitorarVinculo();
    void monitorarProduto();
    void updateMostrarProduto();
    void setMensagem(const QString& value);
    void setVinculacao(VinculacaoStore* store);
    void setConnected(bool value);

    std::shared_ptr<IVinculacaoService> m_vinculacaoService;
    std::shared_ptr<IHomeService> m_homeService;
    std::shared_ptr<IImagemService> m_imagemService;
    std::shared_ptr<IProdutoService> m_produtoService;
    std::shared_ptr<INavigator> m_navigator;
    std::shared_ptr<IDialogs> m_dialogs;
    std::shared_ptr<ColetaDadosUtils> m_coleta;
    QPointer<ReachabilityWatcher> m_reachability;
    HomeTimings m_timings;

    QString m_mensagem;
    QList<ImagemStore*> m_imagens;
    QPointer<ProdutoStore> m_produto;
    bool m_mostrarProduto = false;
    VinculacaoStore* m_vinculacao = nullptr;
    bool m_isConnected = false;
    bool m_loading = false;
    DialogoDeErro* m_erro;  // a scan, a newer answer or time closes it
    LeitorDeTeclas m_leitor;
    VinculacaoWatcher m_vinculo;
    quint64 m_consultas = 0;  // lookups started
    quint64 m_publicada = 0;  // the lookup whose answer is out
    bool m_abrindoConfiguracoes = false;
    bool m_disposed = false;
    QElapsedTimer m_dataHoraProduto;  // monotonic: a clock change must not pin a product
    QTimer m_produtoTimer;
};
