#include "MailvaneApp.h"

MailvaneApp::MailvaneApp(std::unique_ptr<Transport> transport)
    : transport_(std::move(transport))
    , window_(table_)
    , session_(table_, *transport_, window_)
{
    window_.AttachSession(&session_);
}
