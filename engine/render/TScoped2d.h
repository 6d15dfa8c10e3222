#pragma once

namespace KW50
{

// The scoped form of a 2D block: End2d runs at the end of the scope when Begin2d succeeded.
class TScoped2d
{
public:
    TScoped2d();
    ~TScoped2d();
    TScoped2d(const TScoped2d&) = delete;
    TScoped2d& operator=(const TScoped2d&) = delete;

    bool IsActive() const { return m_active; }

private:
    bool m_active;
};

} // namespace KW50
