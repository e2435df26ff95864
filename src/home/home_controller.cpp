#include "home/home_controller.h"

#include "core/async.h"
#include "core/exception.h"
#include "core/text_utils.h"
#include "produto/produto_exceptions.h"
#include "ui/servidor_config_dialog.h"

#include <QDebug>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <utility>

Q_LOGGING_CATEGORY(lcHome, "tarvio.home")

namespace {

const QString kProdutoNaoEncontrado = QStringLiteral("PRODUTO NÃO ENCONTRADO");
}  // namespace

HomeController::HomeController(
    std::shared_ptr<IVinculacaoService> vinculacaoService,
    std::shared_ptr<IHomeService> homeService, std::shared_ptr<IImagemService> imagemService,
    std::shared_ptr<IProdutoService> produtoService, std::shared_ptr<INavigator> navigator,
    std::shared_ptr<IDialogs> dialogs, std::shared_ptr<ColetaDadosUtils> coleta,
    ReachabilityWatcher* reachability, HomeTimings timings, QObject* parent)
    : QObject(parent),
      m_vinculacaoService(std::move(vinculacaoService)),
      m_homeService(std::move(homeService)),
      m_imagemService(std::move(imagemService)),
      m_produtoService(std::move(produtoService)),
      m_navigator(std::move(navigator)),
      m_dialogs(std::move(dialogs)),
      m_coleta(std::move(coleta)),
      m_reachability(reachability),
      m_timings(timings),
      m_vinculacao(VinculacaoStoreFactory::novo(this)),
      m_erro(new DialogoDeErro(m_dialogs, m_timings.erroMs, this)),
      m_vinculo(m_homeService, m_vinculacaoService, m_navigator) {
    connect(m_erro, &DialogoDeErro::abertoChanged, this, &HomeController::erroAbertoChanged);
    if (m_reachability) {
        m_reachability->setParent(this);
        connect(m_reachability, &ReachabilityWatcher::statusChanged, this,
                [this](ReachabilityWatcher::Status status) {
                    setConnected(status == ReachabilityWatcher::Status::connected);
                });
    }
    m_dataHoraProduto.start();
    m_produtoTimer.setInterval(m_timings.verificacaoMs);
    connect(&m_produtoTimer, &QTimer::timeout, this, &HomeController::updateMostrarProduto);
}

HomeController::~HomeController() {
    dispose();
}

QQmlListProperty<ImagemStore> HomeController::imagensList() {
    return QQmlListProperty<ImagemStore>(this, &m_imagens);
}

bool HomeController::monitorandoConexao() const {
    return m_reachability && m_reachability->isRunning();
}

// ---- loading ----

QCoro::Task<> HomeController::carregarAsync() {
    QPointer<HomeController> self(this);
    setLoading(true);
    std::exception_ptr failure;
    try {
        // The files only: the carousel shows display copies made from them, so reading
        // every picture whole here would only hold up the screen and fill the memory.
        const QList<ImagemModel> imagens = m_imagemService->listarArquivos();
        if (!self)
            co_return;
        for (const ImagemModel& imagem : imagens)
            m_imagens << ImagemStoreFactory::fromModel(imagem, this);
        if (!imagens.isEmpty())
            Q_EMIT imagensChanged();

        const std::optional<VinculacaoModel> vinculacao = m_vinculacaoService->getFirst();
        if (!self)
            co_return;
        if (!vinculacao)
            throw Exception(QStringLiteral("Aplicativo não está vinculado."));
        setVinculacao(VinculacaoStoreFactory::fromEntity(*vinculacao, this));

        co_await validarVinculacao();
        if (!self)
            co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        setLoading(false);
        // Without the check a product shown later would stay on screen for good.
        monitorarProduto();
        std::rethrow_exception(failure);
    }
    monitorarConexao();
    monitorarVinculo();
    monitorarProduto();
    setLoading(false);
}

QCoro::Task<> HomeController::validarVinculacao() {
    QPointer<HomeController> self(this);
    const std::optional<VinculacaoModel> vinculacao = m_vinculacaoService->getFirst();
    if (!self)
        co_return;
    if (!vinculacao)
        throw VinculacaoNaoRealizadaException();
    setVinculacao(VinculacaoStoreFactory::fromEntity(*vinculacao, this));
}

void HomeController::carregar() {
    spawn(carregarAsync());
    // The notice says how to leave full screen: a window that is not full screen (a kiosk
    // started --windowed) is not told so.
    const QList<QWindow*> janelas = QGuiApplication::topLevelWindows();
    const bool telaCheia = std::any_of(janelas.cbegin(), janelas.cend(), [](const QWindow* w) {
        return w->isVisible() && w->visibility() == QWindow::FullScreen;
    });
    if (m_dialogs && telaCheia)
        m_dialogs->toast(QStringLiteral("Pressione F11 para sair do modo tela cheia"));
}

QString HomeController::money(double value) const {
    return ::money(value);
}

// ---- monitors ----

void HomeController::monitorarConexao() {
    if (m_disposed)
        return;
    setConnected(true);
    if (m_reachability)
        m_reachability->start();
}

void HomeController::monitorarVinculo() {
    if (m_disposed)
        return;
    m_vinculo.iniciar(m_vinculacao->toModel(), [this] { return m_vinculacao->toModel(); });
}

void HomeController::monitorarProduto() {
    if (m_disposed)
        return;
    m_produtoTimer.start();
}

void HomeController::updateMostrarProduto() {
    const bool mostrar = m_produto && m_dataHoraProduto.elapsed() < qint64(m_timings.produtoMs);
    if (mostrar == m_mostrarProduto)
        return;
    m_mostrarProduto = mostrar;
    Q_EMIT mostrarProdutoChanged();
}

void HomeController::dispose() {
    if (m_disposed)
        return;
    m_disposed = true;
    // The screen's error dialog goes with it.
    fecharErro();
    m_produtoTimer.stop();
    if (m_reachability)
        m_reachability->stop();
    m_vinculo.parar();
}

// ---- lookups ----

void HomeController::setProduto(ProdutoStore* produto) {
    if (produto && produto->parent() != this)
        produto->setParent(this);
    ProdutoStore* antigo = m_produto;
    m_produto = produto;
    m_dataHoraProduto.restart();
    if (antigo != produto)
        Q_EMIT produtoChanged();
    updateMostrarProduto();
    // The old store may still be bound on screen until the view has switched.
    if (antigo && antigo != produto)
        antigo->deleteLater();
}

QCoro::Task<> HomeController::buscarProduto(QString codigoBarra) {
    QPointer<HomeController> self(this);
    const auto service = m_produtoService;
    // Each lookup is asked for once and left to finish, also when a later scan overtakes
    // it: the request is already out, the source answers it anyway, and what it says is
    // true (a code really not found is counted as such). Only the screen ignores it.
    const quint64 consulta = ++m_consultas;
    fecharErro();
    std::optional<ProdutoModel> model;
    std::optional<Falha> falha;
    try {
        QCoro::Task<ConsultaProduto> pergunta = service->consultar(codigoBarra);
        model = (co_await std::move(pergunta)).produto;
    } catch (const std::exception& e) {
        falha = Falha::de(e);
    }
    if (!self)
        co_return;
    if (consulta < m_publicada) {
        qCInfo(lcHome).noquote() << "Resposta a uma leitura já superada, não mostrada:"
                                 << codigoBarra << (falha ? "(falhou)" : "");
        // Not shown, but looked up all the same: the usage event says so, as the
        // not-found count does for a code the source did not know.
        if (model && !model->codigoBarra.isEmpty() && m_coleta)
            m_coleta->consultas(model->codigoBarra, model->descricao, model->preco);
        co_return;
    }
    m_publicada = consulta;
    // The error dialog of an earlier scan gives way to this answer.
    m_erro->cederA(consulta);
    if (falha) {
        QCoro::Task<> dialogo = m_erro->mostrar(falha->texto, falha->pilha, consulta);
        co_await std::move(dialogo);
        co_return;
    }
    if (!model) {
        setProduto(nullptr);
        mensagemDialog();
        co_return;
    }
    setProduto(ProdutoStoreFactory::fromModel(*model, this));
    // The shopper sees the price first; the usage event reads storage and device files.
    if (!model->codigoBarra.isEmpty() && m_coleta)
        m_coleta->consultas(model->codigoBarra, model->descricao, model->preco);
}

void HomeController::mensagemDialog() {
    setMensagem(kProdutoNaoEncontrado);
    QTimer::singleShot(m_timings.mensagemMs, this, [this] {
        if (mostrarMensagem())
            setMensagem(QString());
    });
}

bool HomeController::tecla(int key, int modifiers, const QString& text) {
    // The dialog leaves the keyboard to the scanner; Escape is the way to close it by key.
    if (key == Qt::Key_Escape && erroAberto()) {
        fecharErro();
        return true;
    }
    const qsizetype antes = m_leitor.codigo().size();
    const LeitorDeTeclas::Resultado lido =
        m_leitor.tecla(key, Qt::KeyboardModifiers(modifiers), text);
    if (m_leitor.codigo().size() != antes)
        Q_EMIT codigoLidoChanged();
    switch (lido.acao) {
        case LeitorDeTeclas::Acao::ignorada:
            return false;
        case LeitorDeTeclas::Acao::acrescentada:
            return true;
        case LeitorDeTeclas::Acao::lida:
            spawn(buscarProduto(lido.codigo));
            return true;
    }
    return false;
}

void HomeController::fecharErro() {
    m_erro->fechar();
}

void HomeController::buscarProdutoDigitado(const QString& codigoBarra) {
    spawn(buscarProduto(codigoBarra));
}

// ---- settings ----

QCoro::QmlTask HomeController::abrirConfiguracoes() {
    return abrirConfiguracoesAsync();
}

QCoro::Task<> HomeController::abrirConfiguracoesAsync() {
    // A second long press while the first is still being handled does nothing.
    if (m_abrindoConfiguracoes || m_loading)
        co_return;
    // The password comes first: the server check and a new address follow a proven one
    // (the password screen runs them), so nothing typed here is tested or sent a
    // credential before staff have proven themselves. Nothing waits for the settings to
    // close: a screen that cannot be built says so itself.
    m_navigator->abrir(Tela::Autenticacao);
    co_return;
}

void HomeController::irParaConfiguracoes() {
    m_navigator->substituir(Tela::Autenticacao);
}

// ---- plain setters ----

void HomeController::setLoading(bool value) {
    if (m_loading == value)
        return;
    m_loading = value;
    Q_EMIT loadingChanged();
}

void HomeController::setMensagem(const QString& value) {
    if (m_mensagem == value)
        return;
    m_mensagem = value;
    Q_EMIT mensagemChanged();
}

void HomeController::setVinculacao(VinculacaoStore* store) {
    VinculacaoStore* antigo = std::exchange(m_vinculacao, store);
    Q_EMIT vinculacaoChanged();
    if (antigo && antigo != store)
        antigo->deleteLater();
}

void HomeController::setConnected(bool value) {
    if (m_isConnected == value)
        return;
    m_isConnected = value;
    Q_EMIT isConnectedChanged();
}
