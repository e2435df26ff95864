/*
 * Keeps the banner tiles in step with the stored images as they are loaded, added and deleted. The
 * methods the screen calls mostly spawn a coroutine, which holds a QPointer to the controller
 * because it may be destroyed during a wait. When adding, the file is read and checked on a worker
 * thread, its bytes go to the crop screen, and the store that comes back is copied into the list.
 * Errors are kept in a Falha and shown after the try block, since co_await is not allowed inside a
 * catch handler.
 */
#include "configuracao/customizacao/imagem_widget_controller.h"

#include "configuracao/recortar/recorte_imagem.h"
#include "core/async.h"
#include "core/exception.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>
#include <utility>

namespace {

// An empty erro means success. Test it before using bytes, because a file refused by
// RecorteImagem::verificar still has its bytes here.
struct Leitura {
    QByteArray bytes;
    QString erro;
};

// Runs on a worker thread: a large photo must not stall the screen while it is read.
Leitura lerArquivo(const QString& caminho) {
    Leitura leitura;
    // Only a regular file (a link is followed to it): a pipe or a device would block the
    // read or never end, a directory has nothing to show.
    const QFileInfo info(caminho);
    if (!info.exists() || !info.isFile()) {
        leitura.erro =
            QStringLiteral("O caminho %1 não é um arquivo de imagem comum.").arg(caminho);
        return leitura;
    }
    // The size is tested before opening, so an oversized file is refused without reading any of
    // it.
    if (info.size() > RecorteImagem::tamanhoMaximoArquivo) {
        leitura.erro = QStringLiteral("O arquivo %1 é grande demais (mais de %2 MB).")
                           .arg(caminho)
                           .arg(RecorteImagem::tamanhoMaximoArquivo / (1024 * 1024));
        return leitura;
    }
    QFile arquivo(caminho);
    // isSequential is asked again on the opened file, since the path could have come to name
    // something else after the check above.
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || arquivo.isSequential()) {
        leitura.erro = QStringLiteral("Não foi possível ler o arquivo %1: %2")
                           .arg(caminho, arquivo.errorString());
        return leitura;
    }
    // Never more than the cap, should the file grow after it was measured.
    leitura.bytes = arquivo.read(RecorteImagem::tamanhoMaximoArquivo + 1);
    // The read asks for one byte more than the cap to tell the two cases apart: a file of exactly
    // the cap passes, and one that yields cap + 1 bytes is refused.
    if (leitura.bytes.size() > RecorteImagem::tamanhoMaximoArquivo) {
        leitura.erro = QStringLiteral("O arquivo %1 é grande demais (mais de %2 MB).")
                           .arg(caminho)
                           .arg(RecorteImagem::tamanhoMaximoArquivo / (1024 * 1024));
        leitura.bytes.clear();
        return leitura;
    }
    // read returns whatever it got before an error, so a file cut short shows only through
    // error(). The partial bytes are dropped.
    if (arquivo.error() != QFileDevice::NoError) {
        leitura.erro = QStringLiteral("Não foi possível ler o arquivo %1: %2")
                           .arg(caminho, arquivo.errorString());
        leitura.bytes.clear();
        return leitura;
    }
    leitura.erro = RecorteImagem::verificar(leitura.bytes);
    return leitura;
}

}  // namespace

ImagemWidgetController::ImagemWidgetController(std::shared_ptr<IImagemService> service,
                                               std::shared_ptr<INavigator> navigator,
                                               std::shared_ptr<IDialogs> dialogs, QObject* parent)
    : QObject(parent),
      m_service(std::move(service)),
      m_navigator(std::move(navigator)),
      m_dialogs(std::move(dialogs)) {}

QQmlListProperty<ImagemStore> ImagemWidgetController::imagensLista() {
    // QML receives only the count and at callbacks, with no append or clear, which is what makes
    // the list read-only there. The callbacks work on m_imagens itself, so a change to that list
    // must be followed by imagensChanged for the screen to notice.
    return QQmlListProperty<ImagemStore>(
        this, &m_imagens,
        [](QQmlListProperty<ImagemStore>* lista) {
            return static_cast<QList<ImagemStore*>*>(lista->data)->size();
        },
        [](QQmlListProperty<ImagemStore>* lista, qsizetype i) {
            return static_cast<QList<ImagemStore*>*>(lista->data)->at(i);
        });
}

void ImagemWidgetController::setLendoArquivo(bool v) {
    if (m_lendoArquivo == v)
        return;
    m_lendoArquivo = v;
    Q_EMIT lendoArquivoChanged();
}

QCoro::Task<> ImagemWidgetController::iniciarAsync() {
    QPointer self(this);
    const QList<ImagemModel> registros = m_service->listarArquivos();
    if (!self)
        co_return;
    // Tiles are added to whatever the list already holds, so a second run would show the stored
    // banners twice. The controller is made the parent of the new tiles.
    for (const ImagemModel& registro : registros)
        m_imagens.append(ImagemStoreFactory::fromModel(registro, this));
    if (!registros.isEmpty())
        Q_EMIT imagensChanged();
}

QCoro::Task<> ImagemWidgetController::excluirSemAviso(ImagemStore* imagem) {
    QPointer self(this);
    QPointer alvo(imagem);
    // Storage goes first: if remove throws, the lines below do not run and the tile stays on
    // screen. The pointer is used directly here, so imagem must not be null.
    m_service->remove(imagem->toModel());
    if (!self || !alvo)
        co_return;
    // removeOne is false when the tile has already left the list, so the signal and the deletion
    // happen once per tile.
    if (m_imagens.removeOne(alvo.data())) {
        Q_EMIT imagensChanged();
        // Deletion waits for the event loop, because the QML delegate may still be using the tile
        // while this runs.
        alvo->deleteLater();
    }
}

QCoro::Task<> ImagemWidgetController::excluirTodasSemAviso() {
    QPointer self(this);
    // A copy is walked because excluirSemAviso removes entries from m_imagens. Its QPointers turn
    // null for a tile destroyed in the meantime, which is then skipped.
    const QList<QPointer<ImagemStore>> copia(m_imagens.cbegin(), m_imagens.cend());
    for (const auto& imagem : copia) {
        if (!self)
            co_return;
        if (imagem)
            co_await excluirSemAviso(imagem.data());
    }
}

void ImagemWidgetController::iniciar() {
    spawn(iniciarAsync());
}

void ImagemWidgetController::adicionar(const QUrl& arquivo) {
    spawn(adicionarAsync(arquivo));
}

// The URL is taken by value so that it lives in the coroutine's frame; a reference could dangle
// after the first suspension.
QCoro::Task<> ImagemWidgetController::adicionarAsync(QUrl arquivo) {
    QPointer self(this);
    // Local copies keep the dialogs and the navigator alive even if the controller is destroyed
    // during a wait, so an error can still be shown.
    const auto dialogs = m_dialogs;
    const auto navigator = m_navigator;
    // A file chosen while another is being read is ignored without a message.
    if (arquivo.isEmpty() || m_lendoArquivo)
        co_return;
    std::optional<Falha> falha;
    try {
        if (!arquivo.isLocalFile())
            throw Exception(QStringLiteral("Escolha um arquivo de imagem deste computador."));
        setLendoArquivo(true);
        const Leitura leitura = co_await QtConcurrent::run(&lerArquivo, arquivo.toLocalFile());
        if (!self)
            co_return;
        // Lowered before the crop screen opens, so the busy state covers only reading and
        // checking.
        setLendoArquivo(false);
        // The worker reports by text; throwing it here sends it through the same handler as the
        // other failures.
        if (!leitura.erro.isEmpty())
            throw Exception(leitura.erro);
        // Named: g++ 12 destroys temporaries inside a co_await expression twice.
        const QVariant argumentos(leitura.bytes);
        QCoro::Task<QVariant> corte = navigator->abrirComResultado(Tela::Recortar, argumentos);
        // A result that holds no ImagemStore adds no tile and shows no error.
        const QVariant resultado = co_await std::move(corte);
        if (!self)
            co_return;
        // The crop screen owns the store it hands back; keep a copy of our own, which
        // shows the saved file like every other tile and holds no bytes.
        if (auto* nova = qobject_cast<ImagemStore*>(resultado.value<QObject*>())) {
            ImagemModel modelo = nova->toModel();
            modelo.bytes.clear();
            modelo.imagePath = nova->arquivo();
            ImagemStore* copia = ImagemStoreFactory::fromModel(modelo, this);
            m_imagens.append(copia);
            Q_EMIT imagensChanged();
        }
    } catch (const std::exception& e) {
        falha = Falha::de(e);
    }
    // Needed for the paths that threw with the flag still raised; when it is already down, the
    // setter does nothing and emits no signal.
    if (self)
        setLendoArquivo(false);
    if (falha) {
        // m_dialogo is gone along with the controller, so fechado() takes its place when self is
        // null.
        QCoro::Task<> aviso = mostrarFalha(
            dialogs, *falha, self ? self->m_dialogo.proximo() : DialogoDaTela::fechado());
        co_await std::move(aviso);
    }
}

void ImagemWidgetController::seletorIndisponivel(const QString& causa) {
    spawn(
        mostrarFalha(m_dialogs,
                     Falha{QStringLiteral("Não foi possível abrir a escolha de arquivos. ") + causa,
                           currentStackTrace()},
                     m_dialogo.proximo()));
}

void ImagemWidgetController::excluir(ImagemStore* imagem) {
    spawn(excluirAsync(imagem));
}

QCoro::Task<> ImagemWidgetController::excluirAsync(ImagemStore* imagem) {
    QPointer self(this);
    // The tile may be destroyed while the question is on screen; the raw parameter must not be
    // used after that wait.
    QPointer alvo(imagem);
    const auto dialogs = m_dialogs;
    const bool confirmado = co_await dialogs->confirm(
        QStringLiteral("Deseja mesmo excluir a imagem?"), QStringLiteral("EXCLUIR"));
    if (!confirmado || !self || !alvo)
        co_return;
    std::optional<Falha> falha;
    try {
        co_await excluirSemAviso(alvo.data());
    } catch (const std::exception& e) {
        falha = Falha{QStringLiteral("Erro ao deletar imagem \nErro: ") + exceptionText(e),
                      exceptionStack(e)};
    }
    // Unlike adding, a failed single deletion is reported only while the controller still exists.
    if (falha && self) {
        QCoro::Task<> aviso = mostrarFalha(
            dialogs, *falha, self ? self->m_dialogo.proximo() : DialogoDaTela::fechado());
        co_await std::move(aviso);
    }
}

void ImagemWidgetController::excluirTodas() {
    spawn(excluirTodasAsync());
}

QCoro::Task<> ImagemWidgetController::excluirTodasAsync() {
    QPointer self(this);
    const auto dialogs = m_dialogs;
    const bool confirmado = co_await dialogs->confirm(
        QStringLiteral("Deseja mesmo excluir todas as imagens?"), QStringLiteral("EXCLUIR"));
    if (!confirmado || !self)
        co_return;
    std::optional<Falha> falha;
    try {
        // A failure part way leaves the earlier banners deleted and the failing one, with those
        // after it, still in the list.
        co_await excluirTodasSemAviso();
    } catch (const std::exception& e) {
        falha = Falha{QStringLiteral("Erro ao deletar todas imagens: \nErro: ") + exceptionText(e),
                      exceptionStack(e)};
    }
    if (falha) {
        QCoro::Task<> aviso = mostrarFalha(
            dialogs, *falha, self ? self->m_dialogo.proximo() : DialogoDaTela::fechado());
        co_await std::move(aviso);
    }
}

void ImagemWidgetController::selecionar(ImagemStore* imagem) {
    // Clearing all tiles first keeps the delete button on one at most. A null imagem just hides it
    // everywhere.
    for (ImagemStore* outra : std::as_const(m_imagens))
        outra->setMostrarOpcaoDeletar(false);
    if (imagem)
        imagem->setMostrarOpcaoDeletar(true);
}
