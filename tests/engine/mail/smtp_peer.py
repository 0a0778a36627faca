"""A real SMTP server on loopback for the mailer's tests.

    smtp_peer.py DIRECTORY PORT_PIPE PORT [REFUSED ...]

Listens on 127.0.0.1 at PORT (0: a free port). Refuses the recipients named REFUSED with 550
and accepts the others. For every RCPT TO it appends "RCPT <address>" to DIRECTORY/commands,
and for every message it writes N.mail (the envelope: "MAIL FROM:<...>" and one
"RCPT TO:<...>" line per accepted recipient), N.eml (the message as received, dots unstuffed,
CR LF line ends) and N.body (the body as Python's email package decodes it). Writes the port, a
line of decimal digits, to PORT_PIPE, then serves until it is ended, until its parent goes away,
or after five minutes at the latest.
"""

import email
import email.policy
import os
import socket
import sys
import time

from aiosmtpd.controller import Controller

LIFETIME_SECONDS = 300


class Handler:
    def __init__(self, directory, refused):
        self.directory = directory
        self.refused = set(refused)
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        with open(os.path.join(self.directory, "commands"), "a") as commands:
            commands.write("RCPT %s\n" % address)
        if address in self.refused:
            return "550 mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        base = os.path.join(self.directory, str(self.count))
        self.count += 1
        with open(base + ".mail", "w") as mail:
            # aiosmtpd reports the null sender as "<>".
            sender = "" if envelope.mail_from == "<>" else envelope.mail_from
            mail.write("MAIL FROM:<%s>\n" % sender)
            for rcpt in envelope.rcpt_tos:
                mail.write("RCPT TO:<%s>\n" % rcpt)
        with open(base + ".eml", "wb") as eml:
            eml.write(envelope.original_content)
        message = email.message_from_bytes(envelope.original_content, policy=email.policy.compat32)
        with open(base + ".body", "wb") as body:
            body.write(message.get_payload(decode=True))
        return "250 Message accepted for delivery"


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    directory, port_pipe = sys.argv[1], sys.argv[2]
    parent = os.getppid()
    port = int(sys.argv[3]) or free_port()
    controller = Controller(Handler(directory, sys.argv[4:]), hostname="127.0.0.1", port=port)
    controller.start()
    with open(port_pipe, "w") as pipe:
        pipe.write("%d\n" % port)
    started = time.monotonic()
    while os.getppid() == parent and time.monotonic() - started < LIFETIME_SECONDS:
        time.sleep(0.5)
    controller.stop()


if __name__ == "__main__":
    main()
