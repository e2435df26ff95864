#pragma once

#include <memory>

class Injector;
class INavigator;

// Makes every module of the kiosk known to the injector by name; the route table refers
// to them that way.
void registrarModulos(Injector& injector, std::shared_ptr<INavigator> navigator);
