#pragma once

#include <QString>

// The per-user data folder followed by "/" and `name`, created with its parents when missing.
QString appDataPath(const QString& name);
