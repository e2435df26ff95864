#include "ui/voz.h"

#include "ui/ui_logging.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocale>
#include <QTextToSpeech>

void Voz::setEstado(Estado estado, const QString& aviso) {
    if (m_estado == estado && m_aviso == aviso)
        return;
    m_estado = estado;
    m_aviso = aviso;
    Q_EMIT estadoChanged();
}

// Lives on the speech thread: everything that touches an engine runs there.
class MotorDeVoz : public QObject {
    Q_OBJECT
public:
    void procurar(const QStringList& motores) {
        for (const QString& nome : motores) {
            auto* tts = new QTextToSpeech(nome, this);
            if (tts->state() == QTextToSpeech::Error) {
                qCInfo(lcUi).noquote() << "Voz:" << nome << "indisponível:" << tts->errorString();
                delete tts;
                continue;
            }
            const std::optional<QLocale> local = portugues(tts->availableLocales());
            if (!local) {
                qCInfo(lcUi).noquote() << "Voz:" << nome << "não tem voz em português";
                delete tts;
                continue;
            }
            tts->setLocale(*local);
            if (tts->availableVoices().isEmpty()) {
                qCInfo(lcUi).noquote() << "Voz:" << nome << "não tem voz em português";
                delete tts;
                continue;
            }
            connect(tts, &QTextToSpeech::errorOccurred, this,
                    [nome](QTextToSpeech::ErrorReason, const QString& texto) {
                        qCWarning(lcUi).noquote() << "Voz:" << nome << "falhou:" << texto;
                    });
            m_tts = tts;
            qCInfo(lcUi).noquote() << "Voz:" << nome << tts->voice().name() << tts->locale().name();
            Q_EMIT encontrado(true, QString());
            return;
        }
        Q_EMIT encontrado(false, VozDoSistema::semVoz());
    }

    void falar(const QString& texto) {
        if (!m_tts)
            return;
        m_tts->stop();
        m_tts->say(texto);
    }

Q_SIGNALS:
    void encontrado(bool ok, const QString& aviso);

private:
    // Brazilian Portuguese first, then any Portuguese.
    static std::optional<QLocale> portugues(const QList<QLocale>& locais) {
        std::optional<QLocale> outro;
        for (const QLocale& l : locais) {
            if (l.language() != QLocale::Portuguese)
                continue;
            if (l.territory() == QLocale::Brazil)
                return l;
            if (!outro)
                outro = l;
        }
        return outro;
    }

    QTextToSpeech* m_tts = nullptr;
};

VozDoSistema::VozDoSistema(std::optional<QStringList> motores, QObject* parent)
    : Voz(parent), m_motores(std::move(motores)) {}

VozDoSistema::~VozDoSistema() {
    if (!m_thread)
        return;
    m_thread->quit();
    // A speech daemon that does not answer keeps its caller waiting for good; the process
    // is ending, so the thread is left to the system rather than holding the exit up.
    if (!m_thread->wait(QDeadlineTimer(2000))) {
        qCWarning(lcUi) << "Voz: o mecanismo de voz não terminou; seguindo sem esperar";
        return;
    }
    delete m_thread;
}

VozDoSistema* VozDoSistema::doProcesso() {
    static QPointer<VozDoSistema> voz;
    if (!voz) {
        std::optional<QStringList> motores;
        if (qEnvironmentVariableIsSet("TARVIO_TESTING"))
            motores = QStringList();
        voz = new VozDoSistema(motores, QCoreApplication::instance());
    }
    return voz;
}

QString VozDoSistema::semVoz() {
    return QStringLiteral("Nenhuma voz em português está instalada neste computador.");
}

void VozDoSistema::verificar() {
    if (estado() != Estado::naoVerificada)
        return;
    const QStringList motores = m_motores.value_or(QTextToSpeech::availableEngines());
    if (motores.isEmpty()) {
        setEstado(Estado::indisponivel, semVoz());
        return;
    }
    setEstado(Estado::procurando);
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("tarvio-voz"));
    auto* motor = new MotorDeVoz;
    motor->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, motor, &QObject::deleteLater);
    connect(motor, &MotorDeVoz::encontrado, this, &VozDoSistema::encontrado);
    m_motor = motor;
    m_thread->start();
    QMetaObject::invokeMethod(motor, [motor, motores] { motor->procurar(motores); });
}

void VozDoSistema::encontrado(bool ok, const QString& aviso) {
    setEstado(ok ? Estado::disponivel : Estado::indisponivel, aviso);
    const QString pendente = std::exchange(m_pendente, QString());
    if (ok && !pendente.isEmpty())
        falar(pendente);
}

void VozDoSistema::falar(const QString& texto) {
    switch (estado()) {
        case Estado::naoVerificada:
            m_pendente = texto;
            verificar();
            return;
        case Estado::procurando:
            m_pendente = texto;
            return;
        case Estado::indisponivel:
            return;
        case Estado::disponivel:
            break;
    }
    if (MotorDeVoz* motor = m_motor.data())
        QMetaObject::invokeMethod(motor, [motor, texto] { motor->falar(texto); });
}

#include "voz.moc"
