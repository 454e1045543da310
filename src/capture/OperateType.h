#pragma once

#include <QMetaType>

// The time-lapse bar's commands, carried out by the main window.
enum OperateType {
    OPERATE_CAPTURE = 0,
    OPERATE_START = 1,
    OPERATE_STOP = 2,
    OPERATE_PAUSE = 3,
    OPERATE_RESUME = 4,
};

Q_DECLARE_METATYPE(OperateType)
