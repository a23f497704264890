#pragma once
// The main window of the program.

#include <QMainWindow>

class TFmain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFmain(QWidget *parent = nullptr);
};
