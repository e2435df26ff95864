/*
 * Declares the interface through which QML gets the controller of each settings section, without
 * knowing how it is built. The methods are pure virtual, so a concrete subclass has to supply
 * them.
 */
#pragma once

#include "configuracao/customizacao/customizacao_controller.h"
#include "configuracao/customizacao/imagem_widget_controller.h"
#include "configuracao/diagnostico/diagnostico_controller.h"
#include "configuracao/nao_encontrados/codigos_nao_encontrados_controller.h"
#include "vinculacao/empresa_vinculada_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

// The controllers of the settings menu's sections, each made for the section screen
// `dono` that it goes with.
class SecoesDeConfiguracao : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the kiosk")
public:
    using QObject::QObject;

    // QML takes ownership of a parentless QObject returned by an invokable and may collect it, so
    // implementations need to settle ownership, for instance by giving it a parent.
    Q_INVOKABLE virtual CustomizacaoController* customizacao(QObject* dono) = 0;
    Q_INVOKABLE virtual ImagemWidgetController* imagens(QObject* dono) = 0;
    Q_INVOKABLE virtual EmpresaVinculadaController* empresaVinculada(QObject* dono) = 0;
    Q_INVOKABLE virtual CodigosNaoEncontradosController* codigosNaoEncontrados(QObject* dono) = 0;
    Q_INVOKABLE virtual DiagnosticoController* diagnostico(QObject* dono) = 0;
};
