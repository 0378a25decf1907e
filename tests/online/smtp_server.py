# An SMTP server for the e-mail tests (aiosmtpd): keeps every message in a folder, logs the
# logins that succeeded, and refuses the step it is told to refuse.
import argparse
import os
import signal
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

p = argparse.ArgumentParser()
p.add_argument("--port", type=int, required=True)
p.add_argument("--dir", required=True)
p.add_argument("--refuse", default="")
p.add_argument("--user", default="")
p.add_argument("--password", default="")
a = p.parse_args()


class Handler:
    def __init__(self):
        self.n = 0

    async def handle_MAIL(self, server, session, envelope, address, options):
        if a.refuse == "mail":
            return "553 5.1.8 Sender refused"
        envelope.mail_from = address
        envelope.mail_options.extend(options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        if a.refuse == "rcpt":
            return "550 5.1.1 Recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if a.refuse == "data":
            return "554 5.6.0 Message refused"
        self.n += 1
        with open(os.path.join(a.dir, "msg%03d.eml" % self.n), "wb") as f:
            f.write(envelope.original_content)
        return "250 OK"


def authenticator(server, session, envelope, mechanism, data):
    ok = (a.refuse != "auth" and isinstance(data, LoginPassword)
          and data.login.decode() == a.user and data.password.decode() == a.password)
    if ok:
        with open(os.path.join(a.dir, "logins.txt"), "a") as f:
            f.write("%s:%s\n" % (a.user, a.password))
    # handled=False: aiosmtpd answers a refusal with its own 535 line.
    return AuthResult(success=ok, handled=False)


kw = {}
if a.user:
    kw = dict(authenticator=authenticator, auth_required=True, auth_require_tls=False)
c = Controller(Handler(), hostname="127.0.0.1", port=a.port, **kw)
c.start()
stop = threading.Event()
signal.signal(signal.SIGTERM, lambda *_: stop.set())
signal.signal(signal.SIGINT, lambda *_: stop.set())
stop.wait()
c.stop()
