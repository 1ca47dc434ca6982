#pragma once
class QWidget;

namespace korvane {

class AppEnv;

/// The "About Korvane" dialog: the mark, the name, the version, a notice of rights and the link
/// to the forum.
void showAboutDialog(QWidget* parent, const AppEnv& env);

} // namespace korvane
