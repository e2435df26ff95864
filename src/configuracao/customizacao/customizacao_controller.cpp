/*
 * Edits the customisation in a private store, mirrors accepted changes into the application's
 * store when there is one, and saves them. iniciar loads the stored row into the private store and
 * starts the voice check. The alterar methods set the values and then spawn save, which reads from
 * the private store, so that store must be updated first. The voice, when present, decides whether
 * reading aloud can be turned on and which text avisoVoz returns.
 */
#include "configuracao/customizacao/customizacao_controller.h"

#include "core/async.h"

CustomizacaoController::CustomizacaoController(std::shared_ptr<ICustomizacaoService> service,
                                               CustomizacaoStore* aplicacao, QObject* parent)
    : CustomizacaoController(std::move(service), aplicacao, nullptr, parent) {}

CustomizacaoController::CustomizacaoController(std::shared_ptr<ICustomizacaoService> service,
                                               CustomizacaoStore* aplicacao, Voz* voz,
                                               QObject* parent)
    : QObject(parent),
      m_service(std::move(service)),
      m_aplicacao(aplicacao),
      m_customizacao(CustomizacaoStoreFactory::novo(this)),
      m_voz(voz) {
    // lerPrecoEmVoz combines the store's value with the voice's availability, so a change in
    // either source has to announce it.
    connect(m_customizacao, &CustomizacaoStore::lerPrecoEmVozChanged, this,
            &CustomizacaoController::lerPrecoEmVozChanged);
    if (m_voz) {
        // With true already stored, a voice that becomes available turns the visible switch on
        // without the store changing, hence the second signal.
        connect(m_voz, &Voz::estadoChanged, this, [this] {
            Q_EMIT vozChanged();
            Q_EMIT lerPrecoEmVozChanged();
        });
    }
}

QString CustomizacaoController::procurandoVoz() {
    return QStringLiteral("Procurando uma voz em português neste computador...");
}

QString CustomizacaoController::explicacaoVoz() {
    return QStringLiteral(
        "Diz o nome e o preço do produto em voz alta a cada consulta, para quem não consegue "
        "ler a tela.");
}

QString CustomizacaoController::avisoVoz() const {
    if (!m_voz)
        return VozDoSistema::semVoz();
    switch (m_voz->estado()) {
        case Voz::Estado::naoVerificada:
        case Voz::Estado::procurando:
            return procurandoVoz();
        case Voz::Estado::disponivel:
            return explicacaoVoz();
        case Voz::Estado::indisponivel:
            break;
    }
    // The voice's own explanation wins; the general text stands in when it gives none.
    return m_voz->aviso().isEmpty() ? VozDoSistema::semVoz() : m_voz->aviso();
}

QCoro::Task<> CustomizacaoController::iniciarAsync() {
    QPointer self(this);
    const auto registro = m_service->getFirst();
    // With no stored row the private store keeps the values novo gave it.
    if (!self || !registro)
        co_return;
    // The same store object stays in place: the slider keeps its binding.
    m_customizacao->assign(*registro);
}

QCoro::Task<> CustomizacaoController::save() {
    if (m_salvando) {
        m_pendente = true;
        co_return;
    }
    QPointer self(this);
    m_salvando = true;
    try {
        do {
            // Cleared before the values are read, so a change arriving during the write raises it
            // again. Three calls during one write still cost a single extra pass, which saves the
            // latest values.
            m_pendente = false;
            const CustomizacaoModel salvo = m_service->saveOrUpdate(m_customizacao->toModel());
            if (!self)
                co_return;
            // The next write must update this row, not insert another one.
            m_customizacao->setBase(salvo.base);
        } while (m_pendente);
    } catch (...) {
        // Left raised after a failure, the flag would make later saves return early and nothing
        // more would be written.
        if (self)
            m_salvando = false;
        throw;
    }
    m_salvando = false;
}

void CustomizacaoController::iniciar() {
    spawn(iniciarAsync());
    if (m_voz)
        m_voz->verificar();
}

void CustomizacaoController::alterarCorPrimaria(const QColor& cor) {
    if (m_aplicacao)
        m_aplicacao->setCorPrimaria(cor);
    m_customizacao->setCorPrimaria(cor);
    spawn(save());
}

void CustomizacaoController::alterarCorSecundaria(const QColor& cor) {
    if (m_aplicacao)
        m_aplicacao->setCorSecundaria(cor);
    m_customizacao->setCorSecundaria(cor);
    spawn(save());
}

void CustomizacaoController::alterarTempoImagem(int segundos) {
    if (m_aplicacao)
        m_aplicacao->setTempoImagem(segundos);
    m_customizacao->setTempoImagem(segundos);
    spawn(save());
}

void CustomizacaoController::alterarEtiqueta(bool ativa, int digitosCodigo, int valor, int chave) {
    // The first entry is null without an application store and is skipped. Both stores get all
    // four values before the one save.
    for (CustomizacaoStore* store : {m_aplicacao.data(), m_customizacao}) {
        if (!store)
            continue;
        store->setEtiquetaAtiva(ativa);
        store->setEtiquetaDigitosCodigo(digitosCodigo);
        store->setEtiquetaValor(valor);
        store->setEtiquetaChave(chave);
    }
    spawn(save());
}

void CustomizacaoController::alterarLerPrecoEmVoz(bool ligado) {
    // Only turning it on needs a voice; turning it off is accepted without one.
    if (ligado && !vozDisponivel()) {
        // The screen's switch flipped itself: bring it back.
        Q_EMIT lerPrecoEmVozChanged();
        return;
    }
    if (m_aplicacao)
        m_aplicacao->setLerPrecoEmVoz(ligado);
    m_customizacao->setLerPrecoEmVoz(ligado);
    spawn(save());
    // A true ligado has passed the check above, which is why m_voz is used here without a null
    // test.
    if (ligado)
        m_voz->falar(QStringLiteral("Leitura de preço em voz alta ligada."));
}
